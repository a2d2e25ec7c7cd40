/*
 * Runs the encode sub-command. It parses the options, checks the logo and subtitle paths, looks
 * for the tools, composes one job per source into a queue kept in a temporary jobs folder of its
 * own, then drives that queue through the job pipeline inside a local event loop. EncodeRun holds
 * the state these steps share: the terminal messages and progress line, the registry, the tools
 * found, the queue and the count of finished jobs. The pipeline's signals come back through the
 * onJob and onStage methods, which print lines. Ctrl+C either aborts the running job or leaves the
 * loop at once.
 */
#include "cli/EncodeCommand.h"

#include "cli/CommandLinePaths.h"
#include "cli/EncodeChoices.h"
#include "cli/EncodeOptions.h"
#include "cli/InterruptNotifier.h"
#include "cli/TerminalMessages.h"
#include "cli/TerminalProgress.h"
#include "jobs/JobPaths.h"
#include "jobs/OutputChoice.h"
#include "picture/LogoBitmapCheck.h"
#include "picture/ResizeArrows.h"
#include "pipeline/JobCompletion.h"
#include "pipeline/JobLog.h"
#include "pipeline/JobPipeline.h"
#include "pipeline/StageDriver.h"
#include "platform/Folders.h"
#include "platform/ShutDown.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"
#include "subtitles/SubtitleFileCheck.h"
#include "tools/ToolDetection.h"
#include "tools/VirtualDubModSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>

namespace ombrel::cli {

namespace {

// The resize limits are printed from the same constants that toolChoicesFor checks against, so the
// help follows the checks.
void printHelp(QTextStream& out) {
    out << "Usage: ombrel-cli encode [OPTIONS] SOURCE... --size MB\n"
           "Re-encodes each AVI file into an XviD AVI of the given size, through the same checks,\n"
           "job files and pipeline as the main window's queue.\n\n"
           "Options:\n"
           "  --size MB             size of each output file in megabytes (1 to 9999)\n"
           "  --output FILE         the output file, \".avi\" added to any other ending (one\n"
           "                        source only; default: the source's name with _new.avi,\n"
           "                        beside it)\n"
           "  --crop L,T,R,B        margins to cut off, even numbers from 0 to "
        << kCropMaximum
        << "\n"
           "  --resize WxH          output frame size (width a multiple of 4, height even),\n"
           "                        "
        << kLeastWidth << " to " << kMostWidth << " x " << kLeastHeight << " to " << kMostHeight
        << " or the cropped frame's own size\n"
           "  --borders             black borders above and below, to 4:3\n"
           "  --logo BMP            a logo bitmap, shown for the first ten seconds; only "
        << kLogoBitCount
        << "-bit\n"
           "                        bitmaps are accepted\n"
           "  --subtitles FILE      subtitles to burn in (SRT, SUB, TXT, SSA, ASS)\n"
           "  --mp3 MODE:KBPS       convert the audio to MP3: VBR, ABR or CBR at 32 to 320 kb/s\n"
           "  --priority P          Idle, Normal (default), High or \"Real Time\"\n"
           "  --turbo               XviD's turbo mode\n"
           "  --no-bvops            no B-VOPs\n"
           "  --delete-temp         delete the temporary files after each job\n"
           "  --delete-source       delete each source after a successful job\n"
           "  --yes                 answer Yes to every question (otherwise the job is refused)\n"
           "  --shutdown            switch the computer off when the queue is done\n"
           "  --help                show this help\n\n"
           "Ctrl+C stops the running job as \"Stop\" does and ends the queue.\n"
           "Exit status: 0 when every job is done, 1 otherwise, 2 for a usage error.\n";
}

// Sends each pipeline notice to the show function, which runQueue sets before the pipeline is
// built.
struct TerminalNotices : PipelineNotices {
    std::function<void(const QString&)> show;
    void showNotice(const QString& text) override { show(text); }
};

class EncodeRun {
public:
    // The progress line is told whether standard error is a terminal. Every message first clears
    // that line, so messages and progress do not run into each other.
    EncodeRun(CommandContext& context, const EncodeOptions& options)
        : context_(context), options_(options), messages_(context.err, options.yes),
          progress_(context.err, ::isatty(STDERR_FILENO) == 1) {
        messages_.setBeforePrint([this] { progress_.clearLine(); });
    }

    int run();

private:
    bool prepareTools();
    bool composeJob(const QString& sourcePath, JobComposer& composer);
    bool subtitleFileAccepted();
    void refuse(const QString& sourcePath, const QString& reason);
    void say(const QString& line);
    int runQueue();

    // The pipeline's events.
    void onJobStarted(const QString& jobName);
    void onProgress(const StageProgress& progress);
    void onStageEnded();
    void onJobEnded(const QString& jobName, JobStatus status);
    void onQueueEnded();

    // Held by reference: the context and the options must outlive the run, as runEncode's locals
    // do.
    CommandContext& context_;
    const EncodeOptions& options_;
    TerminalMessages messages_;
    TerminalProgress progress_;
    Registry registry_{RegistryRoot::CurrentUser};
    ApplicationTools tools_;
    // The QTemporaryDir removes the folder and the job files in it when the run is destroyed.
    std::unique_ptr<QTemporaryDir> jobsFolder_;
    std::unique_ptr<JobQueue> queue_;
    QStringList outputs_;
    // Set only while runQueue runs. onJobStarted reads pipeline_, and onQueueEnded checks loop_
    // before it quits the loop.
    JobPipeline* pipeline_ = nullptr;
    QEventLoop* loop_ = nullptr;
    // Set when the queue ends or on an interrupt, so runQueue skips the loop when the queue has
    // already ended before the loop would start.
    bool queueEnded_ = false;
    int jobsDone_ = 0;
};

// Clears the progress line first, so the line printed on standard output does not land on top of
// it.
void EncodeRun::say(const QString& line) {
    progress_.clearLine();
    context_.out << line << '\n';
    context_.out.flush();
}

void EncodeRun::refuse(const QString& sourcePath, const QString& reason) {
    progress_.clearLine();
    context_.err << "ombrel-cli: encode: " << sourcePath << ": " << reason << '\n';
    context_.err.flush();
}

bool EncodeRun::prepareTools() {
    // Only the vdm tool is required. The xvid and avs boxes are looked up for their versions
    // alone, whether they are found or not.
    const ToolBox vdm = detectVirtualDubMod(registry_, VirtualDubModSearchFolders::system());
    const ToolBox xvid = detectXvidBox(messages_);
    const ToolBox avs = detectAviSynthBox(messages_);
    if (!vdm.found) {
        context_.err << "ombrel-cli: encode: VirtualDubMod (1.5.10.1 or later) was not found: "
                        "no job can be added.\n";
        return false;
    }
    tools_ = {vdm.path, vdm.version, xvid.version, avs.version};
    return true;
}

// Runs again for every source, so a refused subtitle file refuses each job in turn.
bool EncodeRun::subtitleFileAccepted() {
    if (options_.subtitles.isEmpty()) {
        return true;
    }
    const SubtitleFileCheck check = checkSubtitleFile(options_.subtitles);
    if (!check.accepted) {
        messages_.error(check.refusal);
        return false;
    }
    return true;
}

bool EncodeRun::composeJob(const QString& sourcePath, JobComposer& composer) {
    const SourceAnalysis analysis = analyseAvi(sourcePath);
    if (!analysis.accepted()) {
        const SourceRefusal& refusal = analysis.refusal();
        // The reason is followed by its detail in brackets when there is one, as in "text
        // (detail)".
        refuse(sourcePath,
               terminalText(refusal.text).trimmed() +
                   (refusal.detail.isEmpty() ? QString()
                                             : QStringLiteral(" (%1)").arg(refusal.detail)));
        return false;
    }
    const SourceProperties& source = analysis.properties();
    const SourceToolChoices choices = toolChoicesFor(options_, source);
    if (!choices.choices) {
        refuse(source.path, choices.refusal);
        return false;
    }
    if (!subtitleFileAccepted()) {
        return false;
    }
    QString output = options_.output;
    // Without --output, the job writes beside the source under the name proposedOutputName gives
    // with the _new ending.
    if (output.isEmpty()) {
        output = QFileInfo(sourcePath).absolutePath() + u'/' +
                 proposedOutputName(sourcePath, N_("_new"));
    }
    output = QFileInfo(output).absoluteFilePath();
    // The path as given first, so that a folder is named as one rather than as "<folder>.avi";
    // then the file the job writes: as the save dialog does, an output always ends in ".avi",
    // and the job's name is what comes before it.
    QString problem = outputFileProblem(output);
    // Example: --output /tmp/clip, where /tmp/clip is a folder, is refused as a folder by the
    // first check before ".avi" is added.
    if (problem.isEmpty()) {
        output = withAviExtension(output);
        problem = outputFileProblem(output);
    }
    if (!problem.isEmpty()) {
        refuse(sourcePath, QStringLiteral("cannot write the output %1: %2").arg(output, problem));
        return false;
    }
    // Any question it asks is answered by the terminal messages as --yes set them.
    if (!acceptOutputChoice(output, QFileInfo(sourcePath).absoluteFilePath(), messages_,
                            registry_)) {
        return false;
    }

    CompositionRequest request;
    request.tools = tools_;
    request.source = source;
    request.source.path = QFileInfo(sourcePath).absoluteFilePath();
    const NumberFormat numbers = NumberFormat::system();
    // The frame rate is written in the system's number format, the same one the composer is given.
    request.fps = frameRateText(source.frameRate, numbers);
    request.sourceEncoder = source.codecName;
    request.outputPath = output;
    request.targetSizeText = options_.size;
    request.subtitlesEnabled = !options_.subtitles.isEmpty();
    request.subtitlesFile =
        options_.subtitles.isEmpty() ? QString() : QFileInfo(options_.subtitles).absoluteFilePath();
    request.logoEnabled = !options_.logo.isEmpty();
    request.logoBitmap =
        options_.logo.isEmpty() ? QString() : QFileInfo(options_.logo).absoluteFilePath();
    request.borders = options_.borders;
    request.toolChoices = *choices.choices;
    request.options.turbo = options_.turbo;
    request.options.disableBvops = options_.noBvops;
    request.options.deleteTemp = options_.deleteTemp;
    request.options.deleteSource = options_.deleteSource;
    // The priority's place in the list is stored, not its text.
    request.options.priorityIndex = listPosition(options_.priority);

    // Any outcome other than Added refuses the source, and the remaining sources still go on.
    const CompositionResult result = composer.addJob(request);
    if (result.outcome != CompositionResult::Outcome::Added) {
        refuse(sourcePath, QStringLiteral("the job was not added"));
        return false;
    }
    // The output is recorded only for a job that was added.
    outputs_ << output;
    say(QStringLiteral("%1: queued as %2 -> %3").arg(sourcePath, result.jobName, output));
    return true;
}

void EncodeRun::onJobStarted(const QString& jobName) {
    progress_.stageEnded();
    // The job's output gives the log's place: for /v/a_new.avi, JobLog::filePathFor receives "/v"
    // and "a_new".
    const QFileInfo output(pipeline_->driver().job().output);
    say(QStringLiteral("%1: %2  (log: %3)")
            .arg(jobName, englishStatusWord(JobStatus::Running),
                 JobLog::filePathFor(output.path(), output.completeBaseName())));
}

void EncodeRun::onProgress(const StageProgress& progress) {
    // Stages whose facts carry no progress name draw no progress line.
    const QString stage = QString::fromLatin1(stageFacts(progress.stage).progressName);
    if (!stage.isEmpty()) {
        progress_.progress(stage, {progress.framesDone, progress.framesTotal});
    }
}

void EncodeRun::onStageEnded() {
    progress_.stageEnded();
}

void EncodeRun::onJobEnded(const QString& jobName, JobStatus status) {
    progress_.stageEnded();
    // Only a job ending Done counts, so stopped or failed jobs make the final status 1.
    jobsDone_ += status == JobStatus::Done ? 1 : 0;
    say(QStringLiteral("%1: %2").arg(jobName, englishStatusWord(status)));
}

void EncodeRun::onQueueEnded() {
    queueEnded_ = true;
    if (loop_) {
        // The quit is queued with a zero timer, so the loop leaves only after the driver's current
        // signal has been handled.
        QTimer::singleShot(0, loop_, &QEventLoop::quit);
    }
}

int EncodeRun::runQueue() {
    QEventLoop loop;
    loop_ = &loop;
    TerminalNotices notices;
    // Notices are printed on standard output in terminal form, after the progress line has been
    // cleared.
    notices.show = [&](const QString& text) {
        progress_.clearLine();
        context_.out << terminalText(text) << '\n';
        context_.out.flush();
    };

    LogindShutDown shutDown;
    JobPipeline::Host host;
    host.queue = queue_.get();
    InstalledTools installed;
    host.tools = &installed;
    host.messages = &messages_;
    host.notices = &notices;
    // The pipeline gets the shut-down service only with --shutdown.
    host.shutDown = options_.shutdown ? &shutDown : nullptr;
    JobPipeline::Environment environment = JobPipeline::Environment::system();
    // Points the pipeline at this run's temporary folder instead of the system's jobs folder.
    environment.jobsFolder = queue_->jobsFolder();
    JobPipeline pipeline(host, environment, VdmPreferences());
    StageDriver& driver = pipeline.driver();
    pipeline_ = &pipeline;
    // The run follows the pipeline while this object lives: it goes before the pipeline does.
    QObject following;
    QObject::connect(&driver, &StageDriver::jobStarted, &following,
                     [this](const QString& jobName) { onJobStarted(jobName); });
    QObject::connect(&driver, &StageDriver::progress, &following,
                     [this](const StageProgress& progress) { onProgress(progress); });
    QObject::connect(&driver, &StageDriver::stageEnded, &following, [this] { onStageEnded(); });
    QObject::connect(
        &driver, &StageDriver::jobEnded, &following,
        [this](const QString& jobName, JobStatus status) { onJobEnded(jobName, status); });
    QObject::connect(&driver, &StageDriver::queueEnded, &following, [this] { onQueueEnded(); });

    // The first Ctrl+C while a process runs aborts that job and lets the queue end on its own. A
    // second one, or one while no process is running, marks the queue ended and quits the loop at
    // once.
    InterruptNotifier interrupt([&](int count) {
        progress_.clearLine();
        if (count > 1 || !driver.runningProcess()) {
            context_.err << "ombrel-cli: encode: stopped\n";
            queueEnded_ = true;
            loop.quit();
            return;
        }
        context_.err << "ombrel-cli: encode: stopping the running job (Ctrl+C again to quit "
                        "at once)\n";
        // As when the main window closes during a job: no question, the job ends "aborted".
        pipeline.abortJob(JobPipeline::StopCause::ProgramClosing);
    });

    int result = Success;
    // A queue with no row to start gives Failure.
    const std::optional<int> row = queue_->rowToStart();
    if (!row) {
        result = Failure;
    } else {
        driver.vdmPreferences().markWelcomePagesSeen();
        // The serial is read before startJob, so a changed value afterwards shows that a job
        // began.
        const quint64 jobsBefore = driver.jobSerial();
        pipeline.startJob(queue_->jobFileOf(*row));
        // A job that could not begin (no codec, no frame server) leaves nothing to wait for.
        if (!queueEnded_ && driver.jobSerial() != jobsBefore) {
            loop.exec();
        }
    }
    // Cleared before the pipeline and the loop go out of scope, so no member points at them once
    // they are gone.
    pipeline_ = nullptr;
    loop_ = nullptr;
    progress_.clearLine();
    return result;
}

int EncodeRun::run() {
    // Both input paths are checked before anything else, and an empty option is skipped. A missing
    // logo file, for example, ends the run with "no such file" and status 1.
    for (const auto& [option, path] :
         {std::pair{"--logo", options_.logo}, std::pair{"--subtitles", options_.subtitles}}) {
        if (const QString problem = path.isEmpty() ? QString() : inputFileProblem(path);
            !problem.isEmpty()) {
            context_.err << "ombrel-cli: encode: " << option << ' ' << path << ": " << problem
                         << '\n';
            return Failure;
        }
    }
    // Refused here, before any job, as the window's "Load logo" refuses it: the logo plug-in
    // would otherwise fail the first pass.
    if (!options_.logo.isEmpty() && !acceptedLogoBitmap(options_.logo, messages_)) {
        context_.err << "ombrel-cli: encode: --logo " << options_.logo << ": not accepted\n";
        return Failure;
    }
    if (!prepareTools()) {
        return Failure;
    }
    // The parent folder must exist before the QTemporaryDir can create its folder in it. The
    // XXXXXX in the name is replaced to make the name unique.
    QDir().mkpath(folders::applicationData());
    // This run's own job files, apart from the main window's Jobs folder, which the main window
    // empties whenever it starts or closes.
    jobsFolder_ = std::make_unique<QTemporaryDir>(folders::applicationData() +
                                                  QStringLiteral("/cli-jobs-XXXXXX"));
    if (!jobsFolder_->isValid()) {
        context_.err << "ombrel-cli: encode: cannot create a folder for the job files in "
                     << folders::applicationData() << '\n';
        return Failure;
    }
    queue_ = std::make_unique<JobQueue>(messages_, jobsFolder_->path());
    queue_->setShutDownWhenDone(options_.shutdown);
    JobComposer composer(messages_, *queue_, NumberFormat::system());
    int refused = 0;
    // The sources are composed in order. A refused source is counted, and the others go on.
    for (const QString& source : options_.sources) {
        refused += composeJob(source, composer) ? 0 : 1;
    }
    // When every source was refused, nothing runs.
    if (queue_->jobCount() == 0) {
        context_.err << "ombrel-cli: encode: no job to run\n";
        return Failure;
    }
    runQueue();

    const int done = jobsDone_;
    // Example: three sources with one refused and both queued jobs done prints "2 of 3 jobs done,
    // 1 refused".
    say(QStringLiteral("%1 of %2 jobs done%3")
            .arg(done)
            .arg(options_.sources.size())
            .arg(refused > 0 ? QStringLiteral(", %1 refused").arg(refused) : QString()));
    // Success needs no refused source and every queued job done, so the example above still ends
    // with 1.
    return refused == 0 && done == queue_->jobCount() ? Success : Failure;
}

} // namespace

int runEncode(CommandContext& context) {
    const EncodeArguments arguments = parseEncodeArguments(context.arguments);
    if (arguments.help) {
        printHelp(context.out);
        return Success;
    }
    // Without options, error holds the parse problem, and the run ends with status 2.
    if (!arguments.options) {
        context.err << "ombrel-cli: encode: " << arguments.error << '\n'
                    << "Try 'ombrel-cli encode --help'.\n";
        return UsageError;
    }
    EncodeRun run(context, *arguments.options);
    return run.run();
}

} // namespace ombrel::cli
