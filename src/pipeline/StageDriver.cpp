#include "pipeline/StageDriver.h"

#include "pipeline/JobLists.h"
#include "pipeline/JobPlan.h"
#include "pipeline/LogHeader.h"
#include "pipeline/PipelineQueue.h"
#include "pipeline/UnfinishedFiles.h"
#include "platform/MessagesInfo.h"
#include "progress/ProgressLine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace ombrel {

namespace {

// The signal that ended a program, from the exit code the process component reports for it
// (128 + the signal number, as a shell does); none for a program that ended by itself.
std::optional<int> endingSignal(int exitCode) {
    constexpr int signalBase = 128;
    constexpr int highestSignal = 64;
    if (exitCode > signalBase && exitCode <= signalBase + highestSignal) {
        return exitCode - signalBase;
    }
    return std::nullopt;
}

// Whether the source was written, truncated or put in place after the job file was written,
// which is when the source was analysed: then the job's frame count and sizes describe another
// file. The change time tells, as the kernel alone sets it: a modification time can be carried
// over from another machine, even from the future, and a file moved into place keeps its own.
bool sourceChangedSinceQueued(const FileStamp& source, const FileStamp& jobFile) {
    return jobFile.exists && source.changedNs > jobFile.modifiedNs;
}

} // namespace

StageDriver::StageDriver(Host host, Environment environment, VdmPreferences preferences,
                         QObject* parent)
    : QObject(parent), host_(host), environment_(std::move(environment)),
      preferences_(std::move(preferences)), logSaver_(log_, *host_.messages), focus_(host_.focus) {
    if (!environment_.clock) {
        environment_.clock = [] { return QDateTime::currentDateTime(); };
    }
    log_.setFormat(environment_.dates);
    log_.setClock(environment_.clock);

    if (!host_.plan) {
        host_.plan = [](const JobSettings& job) { return jobPlan(job, {}); };
    }

    for (const StageFacts& facts : stageTable) {
        processes_[std::size_t(facts.stage)] =
            std::make_unique<ProcessComponent>(QString::fromLatin1(facts.processName));
        ProcessComponent& process = component(facts.stage);
        connectComponent(process);
        if (facts.writesProgress) {
            connect(
                &process, &ProcessComponent::outputLineRead, this,
                [this, stage = facts.stage](const QString& line) { progressLine(stage, line); });
        }
    }
}

StageDriver::~StageDriver() {
    // The user's own preferences come back even when the program ends during a start's pause.
    preferences_.restorePreviewPanes();
}

void StageDriver::connectComponent(ProcessComponent& sender) {
    // A failed start or an end that comes during the start's pause waits for the steps after it.
    connect(&sender, &ProcessComponent::startFailed, this, [this, &sender](const QString& reason) {
        launcher_.deliver(sender, [this, &sender, reason] {
            if (runtime_.aborted) {
                return;
            }
            // The stage's file test finds the missing result; the reason helps the user.
            logMessage(QStringLiteral("Unable to start ") + sender.program() +
                       QStringLiteral(": ") + reason);
            log_.emptyLine();
            saveLog();
        });
    });
    const auto deliverEnd = [this, &sender](int exitCode) {
        launcher_.deliver(sender, [this, &sender, exitCode] {
            if (!runtime_.aborted) {
                notifyStageEnded();
            }
            if (!runtime_.aborted && hasFailed(JobFailure::Setup)) {
                // The log could not be written while this process ran: the job cannot go on.
                if (!jobEnded_) {
                    completeJob();
                }
                return;
            }
            const std::optional<int> signal = endingSignal(exitCode);
            if (!runtime_.aborted && !jobEnded_ && signal) {
                endJobForKilledProgram(sender, *signal);
                return;
            }
            onStepEnded(exitCode);
        });
    };
    connect(&sender, &ProcessComponent::ended, this, deliverEnd);
}

// --- start ---

void StageDriver::start() {
    MessagesInfo& messages = *host_.messages;
    if (!host_.tools->xvidCodecFound()) {
        messages.warning(messages.translate(N_("XviD codec was not found in your OS!")) +
                         QStringLiteral("\r\n") +
                         messages.translate(N_("Ombrel is unable to work without XviD.")) +
                         QStringLiteral("  "));
        return;
    }
    if (!host_.tools->avisynthFound()) {
        messages.warning(messages.translate(N_("AviSynth was not found in your OS!")) +
                         QStringLiteral("\r\n") +
                         messages.translate(N_("Ombrel is unable to work without AviSynth.")) +
                         QStringLiteral("  "));
        return;
    }
    ++jobSerial_;
    jobEnded_ = false;
    logSaver_.beginJob();
    observedStage_.reset();
    jobClock_.start();

    // Read before the job is said to start: whoever hears of the start may look at it.
    job_ = readJobSettings(jobFile_);
    // Running before the row says so: whoever reads the buttons on the row's change or on the
    // job's start sees "Stop" offered.
    jobRunning_ = true;
    setJobStatus(JobStatus::Running);
    runtime_.aborted = false;
    runtime_.programClosing = false;
    runtime_.failures = {};
    runtime_.jobStartTime = environment_.clock();

    // An error text caught in an earlier job must not show up in this one's log.
    runtime_.vdmErrorText.clear();
    runtime_.sourceAtStart = {};
    const QString damage = jobFileDamage(jobFile_);
    if (!damage.isEmpty()) {
        endJobUntouched(JobFailure::JobFile,
                        QStringLiteral("The job file %1 is damaged: %2. The job cannot run.")
                            .arg(jobFile_.fileName(), damage));
        return;
    }
    const QString outputPath = job_.output;
    // A run of this output that ended with the machine or with everything at once (a power cut,
    // a kill of the whole session) left its unfinished file beside the output, hidden: this run
    // is the last that can remove it.
    removeUnfinishedFilesOfEndedRunners(outputPath);
    runtime_.outputAtStart = FileStamp::of(outputPath);
    const QFileInfo output(outputPath);
    runtime_.logFolder = output.path();
    if (runtime_.logFolder.endsWith(u'/')) {
        runtime_.logFolder.chop(1);
    }
    runtime_.logBaseName = output.completeBaseName();
    const QString temp = workingFolder();

    // The hold comes before the log: the log beside the output may be another run's.
    workingFolderClaim_.reset();
    const bool workingFolderExisted = QFileInfo(temp).isDir();
    const bool workingFolderMade = workingFolderExisted || QDir().mkdir(temp);
    if (workingFolderMade && !claimWorkingFolder(temp, outputPath)) {
        return;
    }

    log_.clear();
    log_.setFilePath(JobLog::filePathFor(runtime_.logFolder, runtime_.logBaseName));
    writeLogHeader(log_, job_,
                   {environment_.osDescription, environment_.ombrelVersion, environment_.numbers});
    if (!saveLogOrEnd()) {
        // The job ended before it wrote anything: a folder made for it goes again.
        if (!workingFolderExisted) {
            QDir().rmdir(temp);
        }
        return;
    }

    readProcessPriority();

    if (!workingFolderMade) {
        endJobForSetupFailure(QStringLiteral("Unable to create the working folder: ") + temp);
        return;
    }

    const QString& source = job_.source;
    if (QFileInfo(source).isFile()) {
        const FileStamp sourceNow = FileStamp::of(source);
        if (sourceChangedSinceQueued(sourceNow, FileStamp::of(jobFile_.fileName()))) {
            markFailed(JobFailure::SourceChanged);
            logMessage(QStringLiteral("The source file was changed after the job was added: it is "
                                      "not the file that was analysed."));
            log_.emptyLine();
            if (saveLogOrEnd()) {
                completeJob();
            }
            return;
        }
        runtime_.sourceAtStart = sourceNow;
        plan_ = host_.plan(job_);
        runStep(0);
        return;
    }
    markFailed(JobFailure::SourceMissing);
    logMessage(QStringLiteral("Source file not found. Probably you deleted or moved your file!"));
    log_.emptyLine();
    if (!saveLogOrEnd()) {
        return;
    }
    completeJob();
}

void StageDriver::readProcessPriority() {
    const std::optional<ProcessPriority> priority = processPriorityFromWord(job_.priority);
    if (priority) {
        runtime_.processPriority = *priority;
    }
}

// --- The plan's steps ---

void StageDriver::runStep(std::size_t index) {
    step_ = index;
    if (plan_.at(index)->start(*this) == JobStep::Started::Done) {
        onStepEnded(0);
    }
}

void StageDriver::onStepEnded(int exitCode) {
    if (runtime_.aborted || jobEnded_ || step_ >= plan_.size()) {
        return;
    }
    const StepJudgement judgement = plan_[step_]->judge(*this, exitCode);
    for (qsizetype line = 0; line < judgement.messages.size(); ++line) {
        logMessage(judgement.messages.at(line));
        if (judgement.emptyLineAfterLast || line + 1 < judgement.messages.size()) {
            log_.emptyLine();
        }
    }
    if (judgement.failure) {
        markFailed(*judgement.failure);
        if (saveLogOrEnd()) {
            completeJob();
        }
        return;
    }
    if (!judgement.messages.isEmpty() && !saveLogOrEnd()) {
        return;
    }
    if (step_ + 1 < plan_.size()) {
        runStep(step_ + 1);
    }
}

std::function<void()> StageDriver::goOnLater() {
    return [this, serial = jobSerial_] {
        if (stillRunning(serial)) {
            onStepEnded(0);
        }
    };
}

void StageDriver::completeJob() {
    jobEnded_ = true;
    host_.completion->completeJob(*this);
}

// --- Starting a stage's process ---

void StageDriver::startVirtualDubMod(Stage stage, const QString& jobListName,
                                     const QStringList& jobList, const QString& message,
                                     const std::function<void()>& afterStart) {
    const QString path = inWorkingFolder(*this, jobListName);
    QString error;
    if (!writeJobList(path, jobList, &error)) {
        endJobForSetupFailure(QStringLiteral("Unable to write the job list: ") + error);
        return;
    }
    focus_.noteBeforeStart();
    // A registry that cannot be written must not keep the run from starting.
    preferences_.hidePreviewPanes();
    const ToolCommand command = virtualDubModCommand(job_.VDM_path, path);
    const bool started = startComponent(stage, command);
    if (started && afterStart) {
        afterStart();
    }
    const quint64 serial = jobSerial_;
    launcher_.settleAfter(preferences_.restoreDelay(), [=, this] {
        preferences_.restorePreviewPanes();
        if (!started) {
            if (stillRunning(serial)) {
                endJobForSetupFailure(QStringLiteral("Unable to start ") + command.program +
                                      QStringLiteral(": an earlier run has not ended."));
            }
            return;
        }
        if (!stillRunning(serial)) {
            return;
        }
        focus_.restoreAfterStart();
        setRunning(stage);
        logMessage(message);
        log_.emptyLine();
        saveLogOrEnd();
    });
}

void StageDriver::startAudioTool(Stage stage, const ToolCommand& command, const QString& message) {
    focus_.noteBeforeStart();
    if (!startComponent(stage, command)) {
        endJobForSetupFailure(QStringLiteral("Unable to start ") + command.program +
                              QStringLiteral(": an earlier run has not ended."));
        return;
    }
    logMessage(message);
    log_.emptyLine();
    if (!saveLogOrEnd()) {
        launcher_.settleNow();
        return;
    }
    const quint64 serial = jobSerial_;
    launcher_.settleAfter(environment_.audioToolPause, [=, this] {
        if (!stillRunning(serial)) {
            return;
        }
        focus_.restoreAfterStart();
        setRunning(stage);
    });
}

bool StageDriver::startComponent(Stage stage, const ToolCommand& command) {
    if (!launcher_.start(component(stage), processComponentPriority(runtime_.processPriority),
                         command)) {
        return false;
    }
    notifyStageEnded();
    observedStage_ = stage;
    stageClock_.start();
    emit stageStarted(stage, passNumber(stage));
    return true;
}

bool StageDriver::stillRunning(quint64 serial) const {
    return serial == jobSerial_ && !jobEnded_ && !runtime_.aborted;
}

// --- Shared with the later stages ---

ProcessComponent& StageDriver::component(Stage stage) {
    return *processes_[std::size_t(stage)];
}

ProcessComponent* StageDriver::runningProcess() {
    if (runtime_.runningStage) {
        return &component(*runtime_.runningStage);
    }
    // A stage still in its start's pause runs all the same.
    if (observedStage_ && launcher_.settling() && component(*observedStage_).running()) {
        return &component(*observedStage_);
    }
    return nullptr;
}

bool StageDriver::processRunning() const {
    return std::any_of(processes_.begin(), processes_.end(),
                       [](const auto& process) { return process->running(); });
}

void StageDriver::setRunning(Stage stage) {
    runtime_.runningStage = stage;
}

void StageDriver::clearRunning() {
    workingFolderClaim_.reset();
    runtime_.runningStage.reset();
    notifyStageEnded();
}

void StageDriver::markAborted(bool programClosing) {
    runtime_.aborted = true;
    runtime_.programClosing = runtime_.programClosing || programClosing;
}

void StageDriver::markFailed(JobFailure failure) {
    runtime_.failures |= failure;
}

QString StageDriver::jobName() const {
    QString name = QFileInfo(jobFile_.fileName()).fileName();
    if (name.endsWith(QStringLiteral(".job"))) {
        name.chop(4);
    }
    return name;
}

QString StageDriver::workingFolder() const {
    return job_.workingFolder();
}

void StageDriver::setJobStatus(JobStatus status) {
    const QString name = jobName();
    host_.statuses->setJobStatus(name, status);
    if (status == JobStatus::Running) {
        const int index = host_.queue ? host_.queue->rowOfJob(name) : -1;
        const int count = host_.queue ? host_.queue->jobCount() : -1;
        emit jobStarted(name, index, count);
    } else if (status != JobStatus::Waiting) {
        notifyStageEnded();
        emit jobEnded(name, status);
    }
}

void StageDriver::endQueue(const QueueSummary& summary) {
    emit queueEnded(summary);
}

void StageDriver::logMessage(const QString& text) {
    log_.message(text);
}

// --- What the front ends hear ---

void StageDriver::notifyStageEnded() {
    if (!observedStage_) {
        return;
    }
    const Stage stage = *observedStage_;
    observedStage_.reset();
    emit stageEnded(stage, passNumber(stage));
}

void StageDriver::progressLine(Stage stage, const QString& line) {
    if (observedStage_ != stage) {
        return;
    }
    const std::optional<ProgressLine> parsed = parseProgressLine(line.toStdString());
    if (!parsed) {
        return;
    }
    StageProgress progress;
    progress.stage = stage;
    progress.pass = passNumber(stage);
    progress.framesDone = parsed->done;
    progress.framesTotal = parsed->total;
    progress.stageElapsedMs = stageClock_.elapsed();
    progress.jobElapsedMs = jobClock_.elapsed();
    emit this->progress(progress);
}

// --- The log ---

bool StageDriver::saveLog() {
    return logSaver_.save([this] { markFailed(JobFailure::Setup); });
}

bool StageDriver::saveLogOrEnd() {
    const quint64 serial = jobSerial_;
    if (saveLog()) {
        return true;
    }
    // The error box runs an event loop of its own: the job may have ended meanwhile.
    if (serial == jobSerial_ && !jobEnded_ && !processRunning()) {
        completeJob();
    }
    return false;
}

void StageDriver::endJobUntouched(JobFailure failure, const QString& reason) {
    markFailed(failure);
    log_.clear();
    log_.setFilePath(QString());
    host_.messages->error(reason);
    completeJob();
}

bool StageDriver::claimWorkingFolder(const QString& temp, const QString& output) {
    bool heldElsewhere = false;
    workingFolderClaim_ = WorkingFolderClaim::take(temp, &heldElsewhere);
    if (!heldElsewhere) {
        return true;
    }
    endJobUntouched(JobFailure::OutputInUse,
                    QStringLiteral("Another run of Ombrel is making %1 right now. This job cannot "
                                   "run until that one has ended.")
                        .arg(output));
    return false;
}

void StageDriver::endJobForKilledProgram(ProcessComponent& process, int signal) {
    std::optional<Stage> stage;
    for (const Stage candidate : allStages) {
        if (&component(candidate) == &process) {
            stage = candidate;
        }
    }
    markFailed(JobFailure::ProgramKilled);
    logMessage(QStringLiteral("%1 was killed by signal %2 (%3) during %4: the job cannot go on.")
                   .arg(QFileInfo(process.program()).fileName())
                   .arg(signal)
                   .arg(QString::fromLocal8Bit(::strsignal(signal)))
                   .arg(QLatin1String(stageFacts(stage.value_or(Stage::Mux)).logWords)));
    log_.emptyLine();
    // The runner could not remove what it was writing; a hidden file beside the output would
    // stay there for good.
    removeUnfinishedFilesOfEndedRunners(job_.output);
    saveLog();
    completeJob();
}

void StageDriver::endJobForSetupFailure(const QString& reason) {
    markFailed(JobFailure::Setup);
    logMessage(reason);
    log_.emptyLine();
    saveLog();
    completeJob();
}

} // namespace ombrel
