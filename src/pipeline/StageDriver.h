#pragma once

#include "jobs/JobFile.h"
#include "jobs/JobStatus.h"
#include "pipeline/FocusNote.h"
#include "pipeline/JobLog.h"
#include "pipeline/JobLogSaver.h"
#include "pipeline/JobPlan.h"
#include "pipeline/JobRuntime.h"
#include "pipeline/QueueSummary.h"
#include "pipeline/Stage.h"
#include "pipeline/StageDriverHost.h"
#include "pipeline/StageLauncher.h"
#include "pipeline/StageProgress.h"
#include "pipeline/ToolCommand.h"
#include "pipeline/VdmPreferences.h"
#include "pipeline/WorkingFolderClaim.h"
#include "platform/NumberFormat.h"
#include "platform/ProcessComponent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel {

class MessagesInfo;
class PipelineQueue;

// Runs one job as a chain of outside processes. At the job's start it builds the job's plan of
// steps (jobPlan). Each step starts one process and returns; when the process ends, its component
// reports on this thread's event loop; the step judges the files it left, the driver logs the
// judgement and starts the next step or ends the job through the completion step. Nothing waits
// for a process, and no step blocks the event loop.
//
// The steps after the audio and the completion step come through the host's interfaces, and
// change the job's state through the methods below.
//
// Front ends follow the queue it runs through its signals. They come on the driver's thread, in
// this order for each job: jobStarted, then for each stage stageStarted, progress (the runner's
// stages only), stageEnded; then jobEnded. After the last job, or after a stop, queueEnded. A job
// that cannot begin (no codec, no frame server) reports nothing.
class StageDriver : public QObject {
    Q_OBJECT
public:
    // Every interface but `focus` and `queue` must be given.
    struct Host {
        JobStatusList* statuses = nullptr;
        ToolPresence* tools = nullptr;
        MessagesInfo* messages = nullptr;
        EncodingStages* encoding = nullptr;
        CompletionStep* completion = nullptr;
        FocusKeeper* focus = nullptr;         // none: the program has no windows
        const PipelineQueue* queue = nullptr; // none: jobStarted gets no row and count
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
    JobFileReader& jobFile() { return jobFile_; }
    const JobFileReader& jobFile() const { return jobFile_; }
    // The running job's settings, read from its job file when the job starts.
    const JobSettings& job() const { return job_; }

    // Begins the job that jobFile() points at. Returns once the first process has started or the
    // job has ended (or, without the codec or the frame server, after a warning, changing nothing).
    void start();

    // Ends the job through the completion step (the host's): the end of the muxing process, and
    // what every failing stage calls.
    void completeJob();

    // The component of a stage, and the one whose process runs now (in the order a stop looks
    // for it; a stage still in its start counts), or none.
    ProcessComponent& component(Stage stage);
    ProcessComponent* runningProcess();

    // The running job's log lines.
    JobLog& log() { return log_; }
    const JobLog& log() const { return log_; }

    // --- The job's state ---

    const JobRuntime& runtime() const { return runtime_; }
    ProcessPriority processPriority() const { return runtime_.processPriority; }
    bool aborted() const { return runtime_.aborted; }
    bool programClosing() const { return runtime_.programClosing; }
    bool hasFailed(JobFailure failure) const { return runtime_.failures.testFlag(failure); }
    bool anyFailure() const { return bool(runtime_.failures); }
    std::optional<Stage> runningStage() const { return runtime_.runningStage; }
    bool isRunning(Stage stage) const { return runtime_.runningStage == stage; }
    bool anyRunning() const { return runtime_.runningStage.has_value(); }
    const QString& vdmErrorText() const { return runtime_.vdmErrorText; }
    // A job runs, for the queue page's buttons: from its start until the completion step lets
    // the queue rest or the stop is over. It stays on while the completion step goes on with the
    // next job, so the buttons never flicker between two jobs.
    bool jobRunning() const { return jobRunning_; }

    // The job is stopped: the ends of its processes start nothing any more. `programClosing`:
    // because the program closes, so nothing is asked.
    void markAborted(bool programClosing);
    void markFailed(JobFailure failure);
    // No stage runs any more; stageEnded tells of the one that ran.
    void clearRunning();
    // No job runs until the next start: "Start" comes back, "Stop" goes. Called before
    // queueEnded, where the front ends read the buttons again.
    void markIdle() { jobRunning_ = false; }
    void setXvidTargetKb(qint64 kilobytes) { runtime_.xvidTargetKb = kilobytes; }
    // The moment a pass's program started, for its duration line.
    void notePassStart(int pass);
    // The text of the runner's error window, caught by the error watch.
    void setVdmErrorText(const QString& text) { runtime_.vdmErrorText = text; }

    // --- For the later stages and the completion step ---

    // The file name of the job file without its ".job".
    QString jobName() const;
    // Counts the jobs started; a step that waits for the user (the script editor) checks that
    // its job is still the one running when it goes on.
    quint64 jobSerial() const { return jobSerial_; }
    // The completion step has run for the running job.
    bool jobCompleted() const { return jobEnded_; }
    // The job key temp_dir, without a trailing "/".
    QString workingFolder() const;
    // Sets the job's status in the queue; "running" starts the job for the front ends, a status
    // that ends the job ends it for them.
    void setJobStatus(JobStatus status);
    // Tells the front ends that the queue has ended.
    void endQueue(const QueueSummary& summary);
    const Host& host() const { return host_; }
    const Environment& environment() const { return environment_; }
    VdmPreferences& vdmPreferences() { return preferences_; }

    // Writes the log file. When it cannot be written, the job's setup fails and the user is told
    // once per job through an error box. The completion step saves with this.
    bool saveLog();

    // Saves the log inside the chain: when the log cannot be written the job cannot go on. With
    // no process running the job ends here through the completion step; with one running, it
    // ends when that process ends. Returns false when the caller must stop.
    bool saveLogOrEnd();

    // Ends the job through the completion step because something of this machine failed: marks
    // the setup failed, logs `reason` as a message line with an empty line, saves.
    void endJobForSetupFailure(const QString& reason);

    // Ends the job at its start, before anything of it is written, for `failure`: the job file is
    // damaged, or another run is making its output. No log is written (there is no trusted
    // place for it, or it is the other run's): the user is told `reason` through an error box.
    void endJobUntouched(JobFailure failure, const QString& reason);

    // Takes this run's hold on the existing working folder `temp`; when another run holds it,
    // ends the job untouched and returns false.
    bool claimWorkingFolder(const QString& temp, const QString& output);

    // Writes a job list into the working folder and starts VirtualDubMod on it, with the steps
    // around every start: focus noted, preview panes hidden, start at the job's priority (then
    // `afterStart`, where the error watch is armed); after the runner has had its time to read
    // its preferences they are put back, the focus is taken back, the stage runs and `message`
    // is logged. A job list that cannot be written ends the job.
    void startVirtualDubMod(Stage stage, const QString& jobListName, const QStringList& jobList,
                            const QString& message, const std::function<void()>& afterStart = {});

    // Starts azid or lame with the steps around every start; `message` is logged right after
    // the start, the focus is taken back after the program's time to come up.
    void startAudioTool(Stage stage, const ToolCommand& command, const QString& message);

    // The audio stream (1 or 2) a step works on now.
    void noteAudioStream(int stream);

signals:
    // `index` the job's row in the queue and `count` the queue's rows, -1 when not known.
    void jobStarted(const QString& jobName, int index, int count);
    void stageStarted(Stage stage, int pass);
    void progress(const StageProgress& progress);
    void stageEnded(Stage stage, int pass);
    void jobEnded(const QString& jobName, JobStatus status);
    // The queue's rows counted by status.
    void queueEnded(const QueueSummary& summary);

private:
    void connectComponent(ProcessComponent& sender, std::function<void(int exitCode)> handler);
    // A stage's program ended by `signal` (killed, or over a file-size limit): what it wrote is
    // unfinished, so the job ends "failed" at once, and the log says which program and stage.
    void endJobForKilledProgram(ProcessComponent& process, int signal);
    // Starts the plan's step `index`.
    void runStep(std::size_t index);
    // The running step's program ended (or the step had none): its judgement is logged, and the
    // job goes on with the next step or ends.
    void onStepEnded(int exitCode);
    bool startComponent(Stage stage, const ToolCommand& command);
    // The steps after a start's pause, for the stage of the job `serial`; false when that job
    // has been stopped or has ended meanwhile.
    bool stillRunning(quint64 serial) const;
    void setRunning(Stage stage);
    void readProcessPriority();
    QString inWorkingFolder(const QString& name) const;
    void logMessage(const QString& text);
    bool processRunning() const;

    void progressLine(Stage stage, const QString& line);
    void notifyStageEnded();

    Host host_;
    Environment environment_;
    VdmPreferences preferences_;
    JobFileReader jobFile_;
    JobSettings job_;
    // The running job's steps, built at its start, and the one that runs.
    JobPlan plan_;
    std::size_t step_ = 0;
    JobRuntime runtime_;
    JobLog log_;
    JobLogSaver logSaver_;
    // Held from the job's start until it ends.
    std::unique_ptr<WorkingFolderClaim> workingFolderClaim_;
    FocusNote focus_;
    StageLauncher launcher_;
    // The stage the front ends heard start and not yet end.
    std::optional<Stage> observedStage_;
    QElapsedTimer jobClock_;
    QElapsedTimer stageClock_;

    // Each start begins a new job; a step that ran a nested event loop (a message box) or waited
    // on a timer checks it to see whether the job it belonged to has ended meanwhile.
    quint64 jobSerial_ = 0;
    bool jobEnded_ = false;
    bool jobRunning_ = false;

    // The seven process components, one per kind of run.
    ProcessComponent videoExtractProcess_{QStringLiteral("videoExtractProcess")};
    ProcessComponent audioExtractProcess_{QStringLiteral("audioExtractProcess")};
    ProcessComponent azidProcess_{QStringLiteral("azidProcess")};
    ProcessComponent lameProcess_{QStringLiteral("lameProcess")};
    ProcessComponent firstPassProcess_{QStringLiteral("firstPassProcess")};
    ProcessComponent secondPassProcess_{QStringLiteral("secondPassProcess")};
    ProcessComponent muxProcess_{QStringLiteral("muxProcess")};
};

} // namespace ombrel
