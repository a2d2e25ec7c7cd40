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

QString inFolder(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

// Ends the job through the completion step once the failure's lines are saved.
void endJob(StageDriver& driver) {
    if (driver.saveLogOrEnd()) {
        driver.JvCreateProcess6Terminate(nullptr, 0);
    }
}

JobListTranslate translator(StageDriver& driver) {
    return [&driver](const QString& text) { return driver.host().messages->translate(text); };
}

} // namespace

QString firstAudioFileForMuxing(const QString& workingFolder, bool convert_audio) {
    const QString prefix = convert_audio ? QStringLiteral("sound0.") : QStringLiteral("audio0.");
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

TwoPassEncoding::TwoPassEncoding(ErrorWatch& errorWatch, ScriptEditor* editor)
    : errorWatch_(errorWatch), editor_(editor) {}

// --- Target size ---

bool TwoPassEncoding::analyseTargetSize(StageDriver& driver) {
    const JobFileReader& job = driver.job_file;
    JobLog& log = driver.JvgStringContainer1;
    const NumberFormat& numbers = driver.environment().numbers;
    const double target = numbers.parse(job.readString(QStringLiteral("new_avi_size"))).value_or(0);
    const bool firstAudio = job.readBoolean(QStringLiteral("firstAudio"));

    if (!firstAudio) {
        driver.xvid_target_kb = xvidTargetKilobytes(target, 0);
    } else {
        log.message(QStringLiteral("Analysing video of source with audio stream..."));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }
        const QString temp = driver.workingFolder();
        driver.measured_video_size = fileSizeForTarget(inFolder(temp, QStringLiteral("video.avi")));
        log.detail(QStringLiteral(" - video size: ") +
                   QString::number(Round(driver.measured_video_size)) +
                   QStringLiteral(" bytes / ") +
                   megabytesText(driver.measured_video_size, numbers) + QStringLiteral(" MB"));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }

        TargetSizeInputs inputs;
        inputs.targetMegabytes = target;
        inputs.secondAudio = job.readBoolean(QStringLiteral("secondAudio"));
        inputs.convert_audio = job.readBoolean(QStringLiteral("convert_audio"));
        inputs.mp3_enc_mode = job.readString(QStringLiteral("mp3_enc_mode"));
        inputs.frames = job.readInteger(QStringLiteral("frames"));
        inputs.source_size =
            numbers.parse(job.readString(QStringLiteral("source_size"))).value_or(0);
        inputs.measured_video_size = driver.measured_video_size;
        inputs.sound0_size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound0.mp3")));
        if (inputs.convert_audio && inputs.secondAudio) {
            inputs.sound1_size = fileSizeForTarget(inFolder(temp, QStringLiteral("sound1.mp3")));
        }
        const double q = audioAndOverhead(inputs);
        driver.xvid_target_kb = xvidTargetKilobytes(target, q);
        log.detail(QStringLiteral(" - audio + overhead: ") + QString::number(Round(q)) +
                   QStringLiteral(" bytes / ") + megabytesText(q, numbers) + QStringLiteral(" MB"));
        log.emptyLine();
        log.detail(QStringLiteral(" - XviD target size: ") +
                   QString::number(driver.xvid_target_kb) + QStringLiteral(" Kbytes"));
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return false;
        }
    }

    if (driver.xvid_target_kb > 0) {
        return true;
    }
    // The codec cannot aim at nothing: the job would end with a file of another size or none.
    driver.target_too_small = true;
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
    const EncodingScript script =
        encodingScriptLines(driver.job_file, driver.environment().programFolder);
    if (!script.problem.isEmpty()) {
        driver.script_failed = true;
        driver.JvgStringContainer1.message(QStringLiteral("Unable to write the AviSynth script. ") +
                                           script.problem);
        driver.JvgStringContainer1.emptyLine();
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
    if (driver.job_aborted || !analyseTargetSize(driver) || !writeScript(driver)) {
        return;
    }
    if (!editor_ || !driver.job_file.readBoolean(QStringLiteral("edit_avs"))) {
        Start_1pass(driver);
        return;
    }
    const quint64 job = driver.jobSerial();
    editor_->editScript(
        inFolder(driver.workingFolder(), QStringLiteral("script.avs")), [this, &driver, job] {
            // The job may have been stopped while the editor was open.
            if (driver.jobSerial() == job && !driver.jobEnded() && !driver.job_aborted) {
                Start_1pass(driver);
            }
        });
}

// --- The passes ---

bool TwoPassEncoding::startPass(StageDriver& driver, int pass) {
    const JobFileReader& job = driver.job_file;
    const QString temp = driver.workingFolder();
    Registry codecRegistry(RegistryRoot::CurrentUser);
    writeXvidSettings(codecRegistry, job.readBoolean(QStringLiteral("XviD_status")),
                      job.readString(QStringLiteral("XviD_version")));
    XvidPassValues values;
    values.mode = pass;
    if (pass == 2) {
        values.desired_size = driver.xvid_target_kb;
    }
    values.stats = inFolder(temp, QStringLiteral("1pass.stats"));
    values.turbo = job.readBoolean(QStringLiteral("turbo"));
    values.use_bvop = !job.readBoolean(QStringLiteral("disable_bvops"));
    writeXvidPassSettings(codecRegistry, values);

    // The pass's result is judged by its file: one left by an earlier run must not pass for it.
    if (job.readBoolean(QStringLiteral("firstAudio"))) {
        QFile::remove(inFolder(temp, QStringLiteral("picture.avi")));
    } else if (pass == 2) {
        // The first pass's file was written by this job: the second pass writes the real one.
        const QString output = job.readString(QStringLiteral("output"));
        if (writtenSince(output, driver.output_at_start)) {
            QFile::remove(output);
        }
    }
    if (pass == 1) {
        QFile::remove(values.stats);
    }

    const QStringList list = passJobList(JobListValues::fromJobFile(job), pass,
                                         xvidCompData(QStringLiteral("xvid")), translator(driver));
    if (pass == 1) {
        return driver.startVirtualDubMod(RunningStage::FirstPass,
                                         QString::fromLatin1(firstPassJobListName), list,
                                         QStringLiteral("Running first pass..."), [this, &driver] {
                                             driver.first_pass_start = driver.environment().clock();
                                             errorWatch_.arm(driver, driver.JvCreateProcess4);
                                         });
    }
    return driver.startVirtualDubMod(
        RunningStage::SecondPass, QString::fromLatin1(secondPassJobListName), list,
        QStringLiteral("Running second pass..."),
        [&driver] { driver.second_pass_start = driver.environment().clock(); });
}

void TwoPassEncoding::Start_1pass(StageDriver& driver) {
    if (driver.job_aborted) {
        return;
    }
    JobLog& log = driver.JvgStringContainer1;
    log.message(QStringLiteral("Writing the following script:"));
    log.emptyLine();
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

void TwoPassEncoding::JvCreateProcess4Terminate(StageDriver& driver, QObject* /*sender*/,
                                                int /*exitCode*/) {
    if (driver.job_aborted) {
        return;
    }
    const QString duration =
        durationText(wholeSecondsBetween(driver.first_pass_start, driver.environment().clock()));
    const bool firstAudio = driver.job_file.readBoolean(QStringLiteral("firstAudio"));
    const bool succeeded =
        !firstAudio ||
        QFileInfo::exists(inFolder(driver.workingFolder(), QStringLiteral("picture.avi")));
    JobLog& log = driver.JvgStringContainer1;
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
    driver.first_pass_failed = true;
    log.message(QStringLiteral("First pass failed :( ."));
    log.emptyLine();
    log.message(QStringLiteral("First pass duration was: ") + duration);
    log.emptyLine();
    log.message(QStringLiteral("EXCEPTION: Error during the first pass!"));
    log.emptyLine();
    if (!driver.vdm_error_text.isEmpty()) {
        log.message(driver.vdm_error_text);
        log.emptyLine();
    }
    endJob(driver);
}

void TwoPassEncoding::JvCreateProcess5Terminate(StageDriver& driver, QObject* /*sender*/,
                                                int /*exitCode*/) {
    if (driver.job_aborted) {
        return;
    }
    const QString duration =
        durationText(wholeSecondsBetween(driver.second_pass_start, driver.environment().clock()));
    const bool firstAudio = driver.job_file.readBoolean(QStringLiteral("firstAudio"));
    const bool succeeded =
        firstAudio
            ? QFileInfo::exists(inFolder(driver.workingFolder(), QStringLiteral("picture.avi")))
            : writtenSince(driver.job_file.readString(QStringLiteral("output")),
                           driver.output_at_start);
    JobLog& log = driver.JvgStringContainer1;
    if (succeeded) {
        log.message(QStringLiteral("Second pass finished."));
        log.emptyLine();
        log.message(QStringLiteral("Second pass duration was: ") + duration);
        log.emptyLine();
        if (!driver.saveLogOrEnd()) {
            return;
        }
        if (firstAudio) {
            startMuxing(driver);
        } else {
            driver.JvCreateProcess6Terminate(nullptr, 0);
        }
        return;
    }
    driver.second_pass_failed = true;
    log.message(QStringLiteral("Second pass failed :( ."));
    log.emptyLine();
    log.message(QStringLiteral("Second pass duration was: ") + duration);
    log.emptyLine();
    log.message(QStringLiteral("EXCEPTION: Error during the second pass!"));
    endJob(driver);
}

// --- Muxing ---

void TwoPassEncoding::startMuxing(StageDriver& driver) {
    const JobFileReader& job = driver.job_file;
    if (firstAudioFileForMuxing(driver.workingFolder(),
                                job.readBoolean(QStringLiteral("convert_audio")))
            .isEmpty()) {
        driver.clearRunning();
        driver.JvgStringContainer1.message(QStringLiteral("Audio file not found!"));
        driver.JvgStringContainer1.emptyLine();
        endJob(driver);
        return;
    }
    driver.startVirtualDubMod(RunningStage::Mux, QString::fromLatin1(muxJobListName),
                              muxJobList(JobListValues::fromJobFile(job), translator(driver)),
                              QStringLiteral("Muxing streams..."), [this, &driver] {
                                  errorWatch_.arm(driver, driver.JvCreateProcess6);
                              });
}

} // namespace ombrel
