#pragma once

#include "jobs/JobFile.h"
#include "jobs/JobStatus.h"
#include "pipeline/DriverEnvironment.h"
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
#include "platform/ProcessComponent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel {

class MessagesInfo;
class PipelineQueue;

// Runs one job as a chain of outside processes. At the job's start it checks what the job needs
// and builds the job's plan of steps (jobPlan). Each step starts one process and returns; when
// the process ends, its component reports on this thread's event loop; the step judges the files
// it left, the driver logs the judgement and starts the next step or ends the job through the
// completion step. Nothing waits for a process, and no step blocks the event loop. The steps
// reach the job through the StepContext the driver gives them.
//
// Front ends follow the queue it runs through its signals. They come on the driver's thread, in
// this order for each job: jobStarted, then for each stage stageStarted, progress (the runner's
// stages only), stageEnded; then jobEnded. After the last job, or after a stop, queueEnded. A job
// that cannot begin (no codec, no frame server) reports nothing.
class StageDriver : public QObject, private StepContext {
    Q_OBJECT
public:
    // The steps of a job, from its settings.
    using Planner = std::function<JobPlan(const JobSettings& job)>;

    // Every interface but `focus` and `queue` must be given.
    struct Host {
        JobStatusList* statuses = nullptr;
        ToolPresence* tools = nullptr;
        MessagesInfo* messages = nullptr;
        CompletionStep* completion = nullptr;
        Planner plan;                         // none: jobPlan without its helpers
        FocusKeeper* focus = nullptr;         // none: the program has no windows
        const PipelineQueue* queue = nullptr; // none: jobStarted gets no row and count
    };

    using Environment = DriverEnvironment;

    StageDriver(Host host, Environment environment, VdmPreferences preferences,
                QObject* parent = nullptr);
    ~StageDriver() override;

    // The job file of the running job; the queue points it at a job before calling start.
    JobFileReader& jobFile() { return jobFile_; }
    const JobFileReader& jobFile() const { return jobFile_; }
    // The running job's settings, read from its job file when the job starts.
    const JobSettings& job() const override { return job_; }

    // Begins the job that jobFile() points at. Returns once the first process has started or the
    // job has ended (or, without the codec or the frame server, after a warning, changing nothing).
    void start();

    // The component of a stage, and the one whose process runs now (in the order a stop looks
    // for it; a stage still in its start counts), or none.
    ProcessComponent& component(Stage stage) override;
    ProcessComponent* runningProcess();

    // The running job's log lines.
    JobLog& log() override { return log_; }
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
    void clearRunning() override;
    // No job runs until the next start: "Start" comes back, "Stop" goes. Called before
    // queueEnded, where the front ends read the buttons again.
    void markIdle() { jobRunning_ = false; }

    // --- For the completion step ---

    // The file name of the job file without its ".job".
    QString jobName() const;
    // Counts the jobs started.
    quint64 jobSerial() const { return jobSerial_; }
    // For what waited on the job `serial` (a start's pause, a question): false when that job has
    // been stopped or has ended meanwhile.
    bool stillRunning(quint64 serial) const;
    // The job key temp_dir, without a trailing "/".
    QString workingFolder() const;
    // Sets the job's status in the queue; "running" starts the job for the front ends, a status
    // that ends the job ends it for them.
    void setJobStatus(JobStatus status);
    // Tells the front ends that the queue has ended.
    void endQueue(const QueueSummary& summary);
    const Host& host() const { return host_; }
    const Environment& environment() const override { return environment_; }
    VdmPreferences& vdmPreferences() { return preferences_; }

    // Writes the log file. When it cannot be written, the job's setup fails and the user is told
    // once per job through an error box. The completion step saves with this.
    bool saveLog();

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
    // --- What the steps do with the job (StepContext) ---
    JobRuntime& state() override { return runtime_; }
    MessagesInfo& messages() override { return *host_.messages; }
    // Saves the log inside the chain: when the log cannot be written the job cannot go on. With
    // no process running the job ends here through the completion step; with one running, it
    // ends when that process ends. Returns false when the caller must stop.
    bool saveLogOrEnd() override;
    void startVirtualDubMod(Stage stage, const QString& jobListName, const QStringList& jobList,
                            const QString& message,
                            const std::function<void()>& afterStart = {}) override;
    void startAudioTool(Stage stage, const ToolCommand& command, const QString& message) override;
    std::function<void()> goOnLater() override;
    // Ends the job through the completion step (the host's): the plan's last step, and where
    // every failure goes.
    void completeJob() override;
    void endJobForSetupFailure(const QString& reason) override;

    // Ends the job at its start, before anything of it is written, for `failure`: the job file is
    // damaged, or another run is making its output. No log is written (there is no trusted
    // place for it, or it is the other run's): the user is told `reason` through an error box.
    void endJobUntouched(JobFailure failure, const QString& reason);
    // Takes this run's hold on the existing working folder `temp`; when another run holds it,
    // ends the job untouched and returns false.
    bool claimWorkingFolder(const QString& temp, const QString& output);

    void connectComponent(ProcessComponent& sender);
    // A stage's program ended by `signal` (killed, or over a file-size limit): what it wrote is
    // unfinished, so the job ends "failed" at once, and the log says which program and stage.
    void endJobForKilledProgram(ProcessComponent& process, int signal);
    // Starts the plan's step `index`.
    void runStep(std::size_t index);
    // The running step's program ended (or the step had none): its judgement is logged, and the
    // job goes on with the next step or ends.
    void onStepEnded(int exitCode);
    bool startComponent(Stage stage, const ToolCommand& command);
    void setRunning(Stage stage);
    void readProcessPriority();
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

    // One process component per stage, at the stage's place in the stage table.
    std::array<std::unique_ptr<ProcessComponent>, stageTable.size()> processes_;
};

} // namespace ombrel
