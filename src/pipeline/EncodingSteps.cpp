/*
 * Runs a job's steps from the XviD target size to the completion. The target step measures the
 * demuxed files, the script step writes script.avs, two VirtualDubMod passes encode it with XviD
 * settings written to the registry, and muxing joins picture and audio. State passes through
 * JobRuntime: xvidTargetKb from the target step feeds the second pass, vdmErrorText from the error
 * watch feeds the first pass's judge, and outputAtStart tells a new output file from an old one.
 * Each start either finishes at once, launches a tool and returns Running, or ends the job.
 */
#include "pipeline/EncodingSteps.h"

#include "jobs/JobFile.h"

#include "pipeline/DriverEnvironment.h"
#include "pipeline/DurationText.h"
#include "pipeline/EncodingScript.h"
#include "pipeline/ErrorWatch.h"
#include "pipeline/JobLists.h"
#include "pipeline/JobLog.h"
#include "pipeline/JobRuntime.h"
#include "pipeline/LogHeader.h"
#include "pipeline/ScriptEditor.h"
#include "pipeline/TargetSize.h"
#include "platform/MessagesInfo.h"
#include "platform/Round.h"
#include "platform/TextFile.h"
#include "registry/Registry.h"
#include "tools/xvid/XvidConfiguration.h"

#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

QString inFolder(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

QString scriptPath(const StepContext& context) {
    return inWorkingFolder(context, QStringLiteral("script.avs"));
}

// Right after the runner's start: its error window's text goes into the job's log.
void watchForErrors(ErrorWatch* errorWatch, StepContext& context, Stage stage) {
    // No watch is armed when there is none; the callback holds the context by reference, so the
    // context must outlive the armed watch.
    if (errorWatch) {
        errorWatch->arm(context.component(stage),
                        [&context](const QString& text) { context.state().vdmErrorText = text; });
    }
}

} // namespace

QString firstAudioFileForMuxing(const QString& workingFolder, bool convertAudio) {
    const QString prefix = convertAudio ? QStringLiteral("sound0.") : QStringLiteral("audio0.");
    // Formats are tried in this order; with sound0.mp3 and sound0.wav both present, the MP3 is
    // chosen.
    for (const char* format : {"mp3", "ac3", "wav", "ogg", "dts"}) {
        const QString path = inFolder(workingFolder, prefix + QLatin1String(format));
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

QStringList readScriptLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // Windows line ends are made plain, so no line keeps a trailing carriage return.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A final line break leaves an empty last element; only that one is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// --- Target size ---

QString TargetSizeStep::name() const {
    return QStringLiteral("target size");
}

JobStep::Started TargetSizeStep::start(StepContext& context) {
    const JobSettings& job = context.job();
    JobRuntime& runtime = context.state();
    JobLog& log = context.log();
    const NumberFormat& numbers = context.environment().numbers;
    const double target = job.targetMegabytes(numbers);
    // Without audio, the whole target goes to the video and nothing is measured or logged.
    if (!job.audio1) {
        runtime.xvidTargetKb = xvidTargetKilobytes(target, 0);
        return Started::Done;
    }
    log.message(QStringLiteral("Analysing video of source with audio stream..."));
    log.emptyLine();
    // Each failed save ends the step with Ended instead of going on.
    if (!context.saveLogOrEnd()) {
        return Started::Ended;
    }
    const QString temp = job.workingFolder();
    // Reads video.avi, which the video extraction left.
    const double videoSize = fileSizeForTarget(inFolder(temp, QStringLiteral("video.avi")));
    log.detail(QStringLiteral(" - video size: ") + QString::number(Round(videoSize)) +
               QStringLiteral(" bytes / ") + megabytesText(videoSize, numbers) +
               QStringLiteral(" MB"));
    log.emptyLine();
    if (!context.saveLogOrEnd()) {
        return Started::Ended;
    }

    TargetSizeInputs inputs;
    inputs.targetMegabytes = target;
    inputs.secondAudio = job.audio2.has_value();
    inputs.convertAudio = job.audioConversion.has_value();
    inputs.mp3Mode = job.audioConversion ? job.audioConversion->mode : QString();
    inputs.frames = job.frames.value();
    inputs.sourceSize = job.sourceBytes(numbers);
    inputs.measuredVideoSize = videoSize;
    // sound0.mp3 is measured even without conversion; sound1.mp3 only when both conversion and a
    // second stream apply.
    inputs.sound0Size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound0.mp3")));
    if (inputs.convertAudio && inputs.secondAudio) {
        inputs.sound1Size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound1.mp3")));
    }
    // q is in bytes, as the log lines show; the rest of the target is what XviD aims at.
    const double q = audioAndOverhead(inputs);
    runtime.xvidTargetKb = xvidTargetKilobytes(target, q);
    log.detail(QStringLiteral(" - audio + overhead: ") + QString::number(Round(q)) +
               QStringLiteral(" bytes / ") + megabytesText(q, numbers) + QStringLiteral(" MB"));
    log.emptyLine();
    log.detail(QStringLiteral(" - XviD target size: ") + QString::number(runtime.xvidTargetKb) +
               QStringLiteral(" Kbytes"));
    log.emptyLine();
    return context.saveLogOrEnd() ? Started::Done : Started::Ended;
}

StepJudgement TargetSizeStep::judge(StepContext& context, int) {
    // A target of zero or below fails the job with TargetTooSmall.
    if (context.state().xvidTargetKb > 0) {
        return {};
    }
    // The codec cannot aim at nothing: the job would end with a file of another size or none.
    return {{context.job().audio1
                 ? QStringLiteral("The target size is too small for the audio: no room is left "
                                  "for the video.")
                 : QStringLiteral("The target size is too small: no room is left for the video.")},
            JobFailure::TargetTooSmall};
}

// --- Encoding script ---

QString ScriptWriting::name() const {
    return QStringLiteral("script");
}

JobStep::Started ScriptWriting::start(StepContext& context) {
    const EncodingScript script =
        encodingScriptLines(context.job(), context.environment().programFolder);
    // Kept for judge: a problem skips writing the file and judge reports it as a Script failure.
    problem_ = script.problem;
    if (!problem_.isEmpty()) {
        return Started::Done;
    }
    QString error;
    // A file that cannot be written ends the job at once as a setup failure instead.
    if (!writeTextFile(scriptPath(context), script.lines, &error)) {
        context.endJobForSetupFailure(QStringLiteral("Unable to write the AviSynth script: ") +
                                      error);
        return Started::Ended;
    }
    return Started::Done;
}

StepJudgement ScriptWriting::judge(StepContext&, int) {
    if (problem_.isEmpty()) {
        return {};
    }
    return {{QStringLiteral("Unable to write the AviSynth script. ") + problem_},
            JobFailure::Script};
}

QString ScriptEditing::name() const {
    return QStringLiteral("script editor");
}

JobStep::Started ScriptEditing::start(StepContext& context) {
    // The job resumes through goOnLater when the editor closes, so the step stays Running until
    // then.
    editor_.editScript(scriptPath(context), context.goOnLater());
    return Started::Running;
}

// --- The passes ---

QString EncodingPass::name() const {
    return QStringLiteral("pass %1").arg(pass_);
}

JobStep::Started EncodingPass::start(StepContext& context) {
    const JobSettings& job = context.job();
    const QString temp = job.workingFolder();
    if (pass_ == 1) {
        JobLog& log = context.log();
        log.message(QStringLiteral("Writing the following script:"));
        log.emptyLine();
        // Read back from disk, so the log shows the script as the editor left it.
        for (const QString& line : readScriptLines(scriptPath(context))) {
            log.detail(line);
        }
        log.emptyLine();
        if (!context.saveLogOrEnd()) {
            return Started::Ended;
        }
    }

    // The codec's general settings are written first, then this pass's values, both for the
    // current user.
    Registry codecRegistry(RegistryRoot::CurrentUser);
    writeXvidSettings(codecRegistry, job.XviD_status, job.XviD_version);
    XvidPassValues values;
    values.mode = pass_;
    if (pass_ == 2) {
        // Only the second pass gets the size that TargetSizeStep computed.
        values.desired_size = context.state().xvidTargetKb;
    }
    // Both passes use this one stats path: the first writes the file and the second is given the
    // same path.
    values.stats = inFolder(temp, QStringLiteral("1pass.stats"));
    values.turbo = job.turbo;
    values.use_bvop = !job.disable_bvops;
    writeXvidPassSettings(codecRegistry, values);

    // The pass's result is judged by its file: one left by an earlier run must not pass for it.
    if (job.audio1) {
        QFile::remove(inFolder(temp, QStringLiteral("picture.avi")));
    } else if (pass_ == 2) {
        // The first pass's file was written by this job: the second pass writes the real one.
        if (writtenSince(job.output, context.state().outputAtStart)) {
            QFile::remove(job.output);
        }
    }
    if (pass_ == 1) {
        // Removed before the first pass so that a stale file cannot stand in for the new one.
        QFile::remove(values.stats);
    }

    const QStringList list =
        passJobList(JobListValues::of(job), pass_, xvidCompData(QStringLiteral("xvid")),
                    jobListTranslator(context));
    const Stage stage = pass_ == 1 ? Stage::FirstPass : Stage::SecondPass;
    context.startVirtualDubMod(
        stage, QString::fromLatin1(pass_ == 1 ? firstPassJobListName : secondPassJobListName), list,
        pass_ == 1 ? QStringLiteral("Running first pass...")
                   : QStringLiteral("Running second pass..."),
        [this, &context, stage] {
            // Runs after VirtualDubMod has started: the duration is timed from here, and the error
            // watch is armed for the first pass only.
            started_ = context.environment().clock();
            if (pass_ == 1) {
                watchForErrors(errorWatch_, context, stage);
            }
        });
    return Started::Running;
}

StepJudgement EncodingPass::judge(StepContext& context, int) {
    const JobSettings& job = context.job();
    const QString duration =
        durationText(wholeSecondsBetween(started_, context.environment().clock()));
    const bool picture = QFileInfo::exists(inWorkingFolder(context, QStringLiteral("picture.avi")));
    const QString ordinal = pass_ == 1 ? QStringLiteral("First") : QStringLiteral("Second");
    const QString durationLine = ordinal + QStringLiteral(" pass duration was: ") + duration;
    bool succeeded = true;
    if (pass_ == 1) {
        // Without audio, the first pass leaves no file to check and counts as finished; with
        // audio, it must leave picture.avi.
        succeeded = !job.audio1 || picture;
    } else {
        // Without audio, the second pass must have written the output since the job began.
        succeeded = job.audio1 ? picture : writtenSince(job.output, context.state().outputAtStart);
    }
    if (succeeded) {
        return {{ordinal + QStringLiteral(" pass finished."), durationLine}, std::nullopt};
    }
    StepJudgement judgement;
    judgement.messages << ordinal + QStringLiteral(" pass failed :( .") << durationLine;
    if (pass_ == 1) {
        judgement.failure = JobFailure::FirstPass;
        judgement.messages << QStringLiteral("EXCEPTION: Error during the first pass!");
        // Text from the runner's error window is added when the watch captured some.
        if (!context.state().vdmErrorText.isEmpty()) {
            judgement.messages << context.state().vdmErrorText;
        }
    } else {
        judgement.failure = JobFailure::SecondPass;
        judgement.messages << QStringLiteral("EXCEPTION: Error during the second pass!");
        judgement.emptyLineAfterLast = false;
    }
    return judgement;
}

// --- Muxing ---

QString Muxing::name() const {
    return QStringLiteral("muxing");
}

JobStep::Started Muxing::start(StepContext& context) {
    const JobSettings& job = context.job();
    // With no audio file to mux, the job ends here; the completion runs only if the log could be
    // saved.
    if (firstAudioFileForMuxing(job.workingFolder(), job.audioConversion.has_value()).isEmpty()) {
        context.clearRunning();
        context.log().message(QStringLiteral("Audio file not found!"));
        context.log().emptyLine();
        if (context.saveLogOrEnd()) {
            context.completeJob();
        }
        return Started::Ended;
    }
    context.startVirtualDubMod(Stage::Mux, QString::fromLatin1(muxJobListName),
                               muxJobList(JobListValues::of(job), jobListTranslator(context)),
                               QStringLiteral("Muxing streams..."), [this, &context] {
                                   watchForErrors(errorWatch_, context, Stage::Mux);
                               });
    return Started::Running;
}

QString Completion::name() const {
    return QStringLiteral("completion");
}

JobStep::Started Completion::start(StepContext& context) {
    // Hands the job to the completion and reports Ended, so no further step starts.
    context.completeJob();
    return Started::Ended;
}

} // namespace ombrel
