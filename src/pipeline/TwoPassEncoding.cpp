/*
 * Runs a job's two-pass XviD encoding after its audio steps: it sizes the video, writes script.avs
 * and offers it for editing, then has VirtualDubMod run pass 1, pass 2 and, with a first audio
 * stream, the mux. The starting methods return once VirtualDubMod starts; the ended handlers judge
 * each pass by the files it left in the working folder and start what follows. State between calls
 * lives in the driver's runtime. Every failure logs its lines and ends through endJob.
 */
#include "pipeline/TwoPassEncoding.h"

#include "pipeline/DurationText.h"
#include "pipeline/EncodingScript.h"
#include "pipeline/ErrorWatch.h"
#include "pipeline/JobLists.h"
#include "pipeline/LogHeader.h"
#include "pipeline/ScriptEditor.h"
#include "pipeline/StageDriver.h"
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

// The working folder carries no trailing "/", so the join never doubles it.
QString inFolder(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

// Ends the job through the completion step once the failure's lines are saved.
void endJob(StageDriver& driver) {
    // False means the driver ends the job itself, now or when its process ends; completing here
    // too would run the completion step twice.
    if (driver.saveLogOrEnd()) {
        driver.completeJob();
    }
}

// Captures the driver by reference, so the callable must not outlive it.
JobListTranslate translator(StageDriver& driver) {
    return [&driver](const QString& text) { return driver.host().messages->translate(text); };
}

} // namespace

// Formats are tried in the listed order and the first existing file wins: with sound0.mp3 and
// sound0.wav both present, sound0.mp3. Finding none gives an empty string.
QString firstAudioFileForMuxing(const QString& workingFolder, bool convertAudio) {
    const QString prefix = convertAudio ? QStringLiteral("sound0.") : QStringLiteral("audio0.");
    for (const char* format : {"mp3", "ac3", "wav", "ogg", "dts"}) {
        const QString path = inFolder(workingFolder, prefix + QLatin1String(format));
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

// CRLF becomes LF and a final newline leaves no empty last line: "a\r\nb\r\n" gives a and b. An
// unreadable file gives no lines.
QStringList readScriptLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// A null editor means no script is ever offered for editing.
TwoPassEncoding::TwoPassEncoding(ErrorWatch& errorWatch, ScriptEditor* editor)
    : errorWatch_(errorWatch), editor_(editor) {}

// --- Target size ---

bool TwoPassEncoding::analyseTargetSize(StageDriver& driver) {
    const JobSettings& job = driver.job();
    JobLog& log = driver.log();
    const NumberFormat& numbers = driver.environment().numbers;
    const double target = job.targetMegabytes(numbers);
    const bool firstAudio = job.audio1.has_value();

    // Without a first audio stream nothing is measured and Q is 0: a 700 MB target gives 716800
    // KB.
    if (!firstAudio) {
        driver.setXvidTargetKb(xvidTargetKilobytes(target, 0));
    } else {
        log.message(QStringLiteral("Analysing video of source with audio stream..."));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }
        const QString temp = driver.workingFolder();
        const double videoSize = fileSizeForTarget(inFolder(temp, QStringLiteral("video.avi")));
        log.detail(QStringLiteral(" - video size: ") + QString::number(Round(videoSize)) +
                   QStringLiteral(" bytes / ") + megabytesText(videoSize, numbers) +
                   QStringLiteral(" MB"));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }

        TargetSizeInputs inputs;
        inputs.targetMegabytes = target;
        inputs.secondAudio = job.audio2.has_value();
        inputs.convertAudio = job.audioConversion.has_value();
        inputs.mp3Mode = job.audioConversion ? job.audioConversion->mode : QString();
        inputs.frames = job.frames.value();
        inputs.sourceSize = job.sourceBytes(numbers);
        inputs.measuredVideoSize = videoSize;
        // sound0.mp3 is measured in every case but counts only for converted audio; sound1.mp3 is
        // measured only when it can count.
        inputs.sound0Size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound0.mp3")));
        if (inputs.convertAudio && inputs.secondAudio) {
            inputs.sound1Size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound1.mp3")));
        }
        const double q = audioAndOverhead(inputs);
        // The runtime keeps the target: the log line below reads it back and pass 2 hands it to
        // the codec.
        driver.setXvidTargetKb(xvidTargetKilobytes(target, q));
        log.detail(QStringLiteral(" - audio + overhead: ") + QString::number(Round(q)) +
                   QStringLiteral(" bytes / ") + megabytesText(q, numbers) + QStringLiteral(" MB"));
        log.emptyLine();
        log.detail(QStringLiteral(" - XviD target size: ") +
                   QString::number(driver.runtime().xvidTargetKb) + QStringLiteral(" Kbytes"));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }
    }

    // Both branches meet here. Example: a 10 MB target with Q = 12582912 bytes gives 10240 − 12288
    // = −2048 KB, and the job fails.
    if (driver.runtime().xvidTargetKb > 0) {
        return true;
    }
    // The codec cannot aim at nothing: the job would end with a file of another size or none.
    driver.markFailed(JobFailure::TargetTooSmall);
    log.message(firstAudio ? QStringLiteral("The target size is too small for the audio: no room "
                                            "is left for the video.")
                           : QStringLiteral("The target size is too small: no room is left for "
                                            "the video."));
    log.emptyLine();
    endJob(driver);
    return false;
}

// --- Encoding script ---

bool TwoPassEncoding::writeScript(StageDriver& driver) {
    // A problem found while building the lines is a script failure; a file that cannot be written
    // is a setup failure, which the driver ends.
    const EncodingScript script =
        encodingScriptLines(driver.job(), driver.environment().programFolder);
    if (!script.problem.isEmpty()) {
        driver.markFailed(JobFailure::Script);
        driver.log().message(QStringLiteral("Unable to write the AviSynth script. ") +
                             script.problem);
        driver.log().emptyLine();
        endJob(driver);
        return false;
    }
    QString error;
    if (!writeTextFile(inFolder(driver.workingFolder(), QStringLiteral("script.avs")), script.lines,
                       &error)) {
        driver.endJobForSetupFailure(QStringLiteral("Unable to write the AviSynth script: ") +
                                     error);
        return false;
    }
    return true;
}

void TwoPassEncoding::continueAfterAudio(StageDriver& driver) {
    // Each check ends the job itself on failure, so false only stops the chain.
    if (driver.aborted() || !analyseTargetSize(driver) || !writeScript(driver)) {
        return;
    }
    // Without an editor, or with edit_avs off, the first pass starts at once.
    if (!editor_ || !driver.job().edit_avs) {
        startFirstPass(driver);
        return;
    }
    // The serial is taken before the editor opens: the callback runs later, and a different serial
    // means another job began meanwhile.
    const quint64 job = driver.jobSerial();
    editor_->editScript(
        inFolder(driver.workingFolder(), QStringLiteral("script.avs")), [this, &driver, job] {
            // The job may have been stopped while the editor was open.
            if (driver.jobSerial() == job && !driver.jobCompleted() && !driver.aborted()) {
                startFirstPass(driver);
            }
        });
}

// --- The passes ---

void TwoPassEncoding::startPass(StageDriver& driver, int pass) {
    const JobSettings& job = driver.job();
    const QString temp = driver.workingFolder();
    Registry codecRegistry(RegistryRoot::CurrentUser);
    // The codec's registry settings are written anew before each pass, with the pass number as the
    // mode.
    writeXvidSettings(codecRegistry, job.XviD_status, job.XviD_version);
    XvidPassValues values;
    values.mode = pass;
    if (pass == 2) {
        // Only pass 2 gets a desired size; pass 1 keeps the default of XvidPassValues.
        values.desired_size = driver.runtime().xvidTargetKb;
    }
    // Both passes name the same stats file; pass 1 deletes it first, so only this run's file is
    // left for pass 2.
    values.stats = inFolder(temp, QStringLiteral("1pass.stats"));
    values.turbo = job.turbo;
    values.use_bvop = !job.disable_bvops;
    writeXvidPassSettings(codecRegistry, values);

    // The pass's result is judged by its file: one left by an earlier run must not pass for it.
    if (job.audio1) {
        // With a first audio stream the pass output is picture.avi, which is removed before both
        // passes.
        QFile::remove(inFolder(temp, QStringLiteral("picture.avi")));
    } else if (pass == 2) {
        // The first pass's file was written by this job: the second pass writes the real one.
        if (writtenSince(job.output, driver.runtime().outputAtStart)) {
            // A file already there at the job's start and not written since is left alone.
            QFile::remove(job.output);
        }
    }
    if (pass == 1) {
        QFile::remove(values.stats);
    }

    const QStringList list = passJobList(JobListValues::of(job), pass,
                                         xvidCompData(QStringLiteral("xvid")), translator(driver));
    if (pass == 1) {
        // Pass 1's callback notes its start time and arms the error watch; pass 2's only notes its
        // start.
        driver.startVirtualDubMod(Stage::FirstPass, QString::fromLatin1(firstPassJobListName), list,
                                  QStringLiteral("Running first pass..."), [this, &driver] {
                                      driver.notePassStart(1);
                                      watchForErrors(driver, Stage::FirstPass);
                                  });
        return;
    }
    driver.startVirtualDubMod(Stage::SecondPass, QString::fromLatin1(secondPassJobListName), list,
                              QStringLiteral("Running second pass..."),
                              [&driver] { driver.notePassStart(2); });
}

void TwoPassEncoding::startFirstPass(StageDriver& driver) {
    if (driver.aborted()) {
        return;
    }
    JobLog& log = driver.log();
    log.message(QStringLiteral("Writing the following script:"));
    log.emptyLine();
    // The script is read back from disk, so any edits made in the editor show in the log.
    for (const QString& line :
         readScriptLines(inFolder(driver.workingFolder(), QStringLiteral("script.avs")))) {
        log.detail(line);
    }
    log.emptyLine();
    if (!driver.saveLogOrEnd()) {
        return;
    }
    startPass(driver, 1);
}

void TwoPassEncoding::onFirstPassEnded(StageDriver& driver) {
    if (driver.aborted()) {
        return;
    }
    const QString duration = durationText(
        wholeSecondsBetween(driver.runtime().firstPassStart, driver.environment().clock()));
    const bool firstAudio = driver.job().audio1.has_value();
    // Without a first audio stream the first pass is not judged by any file and always counts as
    // passed.
    const bool succeeded =
        !firstAudio ||
        QFileInfo::exists(inFolder(driver.workingFolder(), QStringLiteral("picture.avi")));
    JobLog& log = driver.log();
    if (succeeded) {
        log.message(QStringLiteral("First pass finished."));
        log.emptyLine();
        log.message(QStringLiteral("First pass duration was: ") + duration);
        log.emptyLine();
        if (driver.saveLogOrEnd()) {
            startPass(driver, 2);
        }
        return;
    }
    driver.markFailed(JobFailure::FirstPass);
    log.message(QStringLiteral("First pass failed :( ."));
    log.emptyLine();
    log.message(QStringLiteral("First pass duration was: ") + duration);
    log.emptyLine();
    log.message(QStringLiteral("EXCEPTION: Error during the first pass!"));
    log.emptyLine();
    // The error text is logged only when the watch caught some.
    if (!driver.vdmErrorText().isEmpty()) {
        log.message(driver.vdmErrorText());
        log.emptyLine();
    }
    endJob(driver);
}

void TwoPassEncoding::onSecondPassEnded(StageDriver& driver) {
    if (driver.aborted()) {
        return;
    }
    const QString duration = durationText(
        wholeSecondsBetween(driver.runtime().secondPassStart, driver.environment().clock()));
    const bool firstAudio = driver.job().audio1.has_value();
    // With audio the pass must leave picture.avi; without, the output must have been written since
    // the job started.
    const bool succeeded =
        firstAudio
            ? QFileInfo::exists(inFolder(driver.workingFolder(), QStringLiteral("picture.avi")))
            : writtenSince(driver.job().output, driver.runtime().outputAtStart);
    JobLog& log = driver.log();
    if (succeeded) {
        log.message(QStringLiteral("Second pass finished."));
        log.emptyLine();
        log.message(QStringLiteral("Second pass duration was: ") + duration);
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return;
        }
        // With a first audio stream picture.avi still needs its audio, so muxing follows;
        // otherwise the output is finished and the job completes.
        if (firstAudio) {
            startMuxing(driver);
        } else {
            driver.completeJob();
        }
        return;
    }
    driver.markFailed(JobFailure::SecondPass);
    log.message(QStringLiteral("Second pass failed :( ."));
    log.emptyLine();
    log.message(QStringLiteral("Second pass duration was: ") + duration);
    log.emptyLine();
    log.message(QStringLiteral("EXCEPTION: Error during the second pass!"));
    endJob(driver);
}

void TwoPassEncoding::watchForErrors(StageDriver& driver, Stage stage) {
    // The watch is armed on the stage's component, and what it catches becomes the driver's
    // VirtualDubMod error text.
    errorWatch_.arm(driver.component(stage),
                    [&driver](const QString& text) { driver.setVdmErrorText(text); });
}

// --- Muxing ---

void TwoPassEncoding::startMuxing(StageDriver& driver) {
    const JobSettings& job = driver.job();
    if (firstAudioFileForMuxing(driver.workingFolder(), job.audioConversion.has_value())
            .isEmpty()) {
        // The driver is told that no stage runs before the job ends, so stageEnded reaches the
        // front ends for the stage that ran.
        driver.clearRunning();
        driver.log().message(QStringLiteral("Audio file not found!"));
        driver.log().emptyLine();
        endJob(driver);
        return;
    }
    // The mux's callback arms the error watch on the Mux component.
    driver.startVirtualDubMod(Stage::Mux, QString::fromLatin1(muxJobListName),
                              muxJobList(JobListValues::of(job), translator(driver)),
                              QStringLiteral("Muxing streams..."),
                              [this, &driver] { watchForErrors(driver, Stage::Mux); });
}

} // namespace ombrel
