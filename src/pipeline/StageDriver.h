#pragma once

#include "jobs/JobFile.h"
#include "pipeline/JobLog.h"
#include "pipeline/JobRuntime.h"
#include "pipeline/StageDriverHost.h"
#include "pipeline/ToolCommand.h"
#include "pipeline/VdmPreferences.h"
#include "platform/NumberFormat.h"
#include "platform/ProcessComponent.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

namespace ombrel {

class MessagesInfo;

// Runs one job as a chain of outside processes. Each stage starts one process and returns; when
// the process ends, its component calls the stage's handler on this thread's event loop; the
// handler judges the stage by the files it left, logs, and starts the next stage or ends the job
// through the completion step. Nothing waits for a process.
//
// This object runs the job from `start` through the stream extraction and the audio
// preparation; the stages after the audio and the completion step come through the host's
// interfaces, and reach the job through the members below.
class StageDriver : public QObject, public JobRuntime {
public:
    // Every interface but `focus` must be given.
    struct Host {
        JobStatusList* statuses = nullptr;
        QueueButtons* buttons = nullptr;
        ToolPresence* tools = nullptr;
        MessagesInfo* messages = nullptr;
        EncodingStages* encoding = nullptr;
        CompletionStep* completion = nullptr;
        FocusKeeper* focus = nullptr; // none: the program has no windows
    };

    struct Environment {
        QString programFolder; // holds Azid/azid and Lame/lame
        QString osDescription;
        QString ombrelVersion; // "major.minor.release"
        NumberFormat numbers;
        DateTimeFormat dates;
        Clock clock; // none: the system clock
        // The pause after starting azid or lame, giving the program time to come up before the
        // focus is taken back.
        std::chrono::milliseconds audioToolPause{500};

        // This machine, this user, this program.
        static Environment system();
    };

    StageDriver(Host host, Environment environment, VdmPreferences preferences,
                QObject* parent = nullptr);
    ~StageDriver() override;

    // The job file of the running job; the queue points it at a job before calling start.
    JobFileReader job_file;

    // Begins the job that job_file points at. Returns once the first process has started or the
    // job has ended (or, without the codec or the frame server, after a warning, changing nothing).
    void start(QObject* sender = nullptr);

    // The handlers of the stages; each may also be called directly, with no sender and exit
    // code 0, to pass over a stage the job does not need. The exit code is never used.
    void JvCreateProcess1Terminate(QObject* sender, int exitCode);
    void JvCreateProcess2Terminate(QObject* sender, int exitCode);
    void JvCreateProcess_azidTerminate(QObject* sender, int exitCode);
    void JvCreateProcess3Terminate(QObject* sender, int exitCode);
    // The completion step (the host's), called directly.
    void JvCreateProcess6Terminate(QObject* sender, int exitCode);

    // The seven process components, one per kind of run.
    ProcessComponent JvCreateProcess1{QStringLiteral("JvCreateProcess1")};
    ProcessComponent JvCreateProcess2{QStringLiteral("JvCreateProcess2")};
    ProcessComponent JvCreateProcess_azid{QStringLiteral("JvCreateProcess_azid")};
    ProcessComponent JvCreateProcess3{QStringLiteral("JvCreateProcess3")};
    ProcessComponent JvCreateProcess4{QStringLiteral("JvCreateProcess4")};
    ProcessComponent JvCreateProcess5{QStringLiteral("JvCreateProcess5")};
    ProcessComponent JvCreateProcess6{QStringLiteral("JvCreateProcess6")};

    // The component of a stage, and the one whose process runs now (in the order an abort looks
    // for it), or none.
    ProcessComponent& component(RunningStage stage);
    ProcessComponent* runningProcess();

    // The running job's log lines.
    JobLog JvgStringContainer1;

    // --- For the later stages and the completion step ---

    // The file name of job_file without its ".job".
    QString jobName() const;
    // Counts the jobs started; a step that waits for the user (the script editor) checks that
    // its job is still the one running when it goes on.
    quint64 jobSerial() const { return jobSerial_; }
    // The completion step has run for the running job.
    bool jobEnded() const { return jobEnded_; }
    // The job key temp_dir, without a trailing "/".
    QString workingFolder() const;
    void setJobStatus(const QString& englishStatus);
    const Host& host() const { return host_; }
    const Environment& environment() const { return environment_; }
    VdmPreferences& vdmPreferences() { return preferences_; }

    // Writes the log file. When it cannot be written, setup_failed is set and the user is told
    // once per job through an error box. The completion step saves with this.
    bool saveLog();

    // Saves the log inside the chain: when the log cannot be written the job cannot go on. With
    // no process running the job ends here through the completion step; with one running, it
    // ends when that process ends. Returns false when the caller must stop.
    bool saveLogOrEnd();

    // Ends the job through the completion step because something of this machine failed: sets
    // setup_failed, logs `reason` as a message line with an empty line, saves.
    void endJobForSetupFailure(const QString& reason);

    // Writes a job list into the working folder and starts VirtualDubMod on it, with the steps
    // around every start: focus noted, preview panes hidden, start at the job's priority (then
    // `afterStart`, where the error watch is armed), preferences put back, focus taken back,
    // the running flag, `message` logged. A job list that cannot be written ends the job.
    // Returns false when the job cannot go on.
    bool startVirtualDubMod(RunningStage stage, const QString& jobListName,
                            const QStringList& jobList, const QString& message,
                            const std::function<void()>& afterStart = {});

    // Starts azid or lame with the steps around every start; `message` is logged right after
    // the start, then the pause.
    bool startAudioTool(RunningStage stage, const ToolCommand& command, const QString& message);

private:
    void connectComponent(ProcessComponent& component, std::function<void(QObject*, int)> handler);
    void selectStream(int number);
    void startVideoExtraction();
    void startAzid();
    bool startComponent(RunningStage stage, const ToolCommand& command,
                        const std::function<void()>& afterStart);
    void noteFocus();
    void restoreFocus();
    ProcessComponent::Priority priority() const;
    QString inWorkingFolder(const QString& name) const;
    void logMessage(const QString& text);

    bool processRunning() const;

    Host host_;
    Environment environment_;
    VdmPreferences preferences_;
    bool logFailureReported_ = false;
    // Each start begins a new job; a step that ran a nested event loop (a message box) checks it
    // to see whether the job it belonged to has ended meanwhile.
    quint64 jobSerial_ = 0;
    bool jobEnded_ = false;
};

} // namespace ombrel
