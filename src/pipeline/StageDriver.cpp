#include "pipeline/StageDriver.h"

#include "pipeline/AudioCommands.h"
#include "pipeline/JobLists.h"
#include "pipeline/LogHeader.h"
#include "platform/FileVersionInfo.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "platform/OsDescription.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace ombrel {

namespace {

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

} // namespace

StageDriver::Environment StageDriver::Environment::system() {
    Environment environment;
    environment.programFolder = folders::programFolder();
    environment.osDescription = ombrel::osDescription();
    environment.ombrelVersion = FileVersionInfo(QStringLiteral("/proc/self/exe"))
                                    .fileVersion(FileVersionInfo::threeNumbers);
    environment.numbers = NumberFormat::system();
    environment.dates = DateTimeFormat::system();
    return environment;
}

StageDriver::StageDriver(Host host, Environment environment, VdmPreferences preferences,
                         QObject* parent)
    : QObject(parent), host_(host), environment_(std::move(environment)),
      preferences_(std::move(preferences)) {
    if (!environment_.clock) {
        environment_.clock = [] { return QDateTime::currentDateTime(); };
    }
    JvgStringContainer1.setFormat(environment_.dates);
    JvgStringContainer1.setClock(environment_.clock);

    connectComponent(JvCreateProcess1,
                     [this](QObject* s, int code) { JvCreateProcess1Terminate(s, code); });
    connectComponent(JvCreateProcess2,
                     [this](QObject* s, int code) { JvCreateProcess2Terminate(s, code); });
    connectComponent(JvCreateProcess_azid,
                     [this](QObject* s, int code) { JvCreateProcess_azidTerminate(s, code); });
    connectComponent(JvCreateProcess3,
                     [this](QObject* s, int code) { JvCreateProcess3Terminate(s, code); });
    connectComponent(JvCreateProcess4, [this](QObject* s, int code) {
        host_.encoding->JvCreateProcess4Terminate(*this, s, code);
    });
    connectComponent(JvCreateProcess5, [this](QObject* s, int code) {
        host_.encoding->JvCreateProcess5Terminate(*this, s, code);
    });
    connectComponent(JvCreateProcess6,
                     [this](QObject* s, int code) { JvCreateProcess6Terminate(s, code); });
}

StageDriver::~StageDriver() = default;

void StageDriver::connectComponent(ProcessComponent& component,
                                   std::function<void(QObject*, int)> handler) {
    component.setOnStartFailed([this](ProcessComponent& sender, const QString& reason) {
        if (job_aborted) {
            return;
        }
        // The stage's file test finds the missing result; the reason helps the user.
        logMessage(QStringLiteral("Unable to start ") + sender.program() + QStringLiteral(": ") +
                   reason);
        JvgStringContainer1.emptyLine();
        saveLog();
    });
    component.setOnTerminate(
        [this, handler = std::move(handler)](ProcessComponent& sender, int exitCode) {
            if (!job_aborted && setup_failed) {
                // The log could not be written while this process ran: the job cannot go on.
                if (!jobEnded_) {
                    JvCreateProcess6Terminate(nullptr, 0);
                }
                return;
            }
            handler(&sender, exitCode);
        });
}

// --- start ---

void StageDriver::start(QObject* /*sender*/) {
    MessagesInfo& messages = *host_.messages;
    if (!host_.tools->xvidCodecFound()) {
        messages.warning(
            messages.translate(QStringLiteral("XviD codec was not found in your OS!")) +
            QStringLiteral("\r\n") +
            messages.translate(QStringLiteral("Ombrel is unable to work without XviD.")) +
            QStringLiteral("  "));
        return;
    }
    if (!host_.tools->avisynthFound()) {
        messages.warning(
            messages.translate(QStringLiteral("AviSynth was not found in your OS!")) +
            QStringLiteral("\r\n") +
            messages.translate(QStringLiteral("Ombrel is unable to work without AviSynth.")) +
            QStringLiteral("  "));
        return;
    }
    ++jobSerial_;
    jobEnded_ = false;
    logFailureReported_ = false;

    setJobStatus(QStringLiteral("running..."));
    clearFailures();
    host_.buttons->setStartEnabled(false);
    host_.buttons->setStopEnabled(true);
    job_start_time = environment_.clock();

    // An error text caught in an earlier job must not show up in this one's log.
    vdm_error_text.clear();
    const QString outputPath = job_file.readString(QStringLiteral("output"));
    output_at_start = FileStamp::of(outputPath);
    const QFileInfo output(outputPath);
    log_folder = output.path();
    if (log_folder.endsWith(u'/')) {
        log_folder.chop(1);
    }
    log_base_name = output.completeBaseName();
    const QString temp = workingFolder();
    current_audio_format = job_file.readString(QStringLiteral("audio1"));
    demux_count = 0;
    convert_count = 0;

    JvgStringContainer1.clear();
    JvgStringContainer1.setFilePath(JobLog::filePathFor(log_folder, log_base_name));
    writeLogHeader(JvgStringContainer1, job_file,
                   {environment_.osDescription, environment_.ombrelVersion, environment_.numbers});
    if (!saveLogOrEnd()) {
        return;
    }

    const QString priorityWord = job_file.readString(QStringLiteral("priority"));
    if (priorityWord == u"Idle") {
        process_priority = 0;
    } else if (priorityWord == u"Normal") {
        process_priority = 1;
    } else if (priorityWord == u"High") {
        process_priority = 2;
    } else if (priorityWord == u"Real Time") {
        process_priority = 3;
    }

    if (!QFileInfo(temp).isDir() && !QDir().mkdir(temp)) {
        endJobForSetupFailure(QStringLiteral("Unable to create the working folder: ") + temp);
        return;
    }

    if (QFileInfo(job_file.readString(QStringLiteral("source"))).isFile()) {
        if (job_file.readBoolean(QStringLiteral("firstAudio"))) {
            startVideoExtraction();
        } else {
            JvCreateProcess3Terminate(nullptr, 0);
        }
        return;
    }
    source_missing = true;
    logMessage(QStringLiteral("Source file not found. Probably you deleted or moved your file!"));
    JvgStringContainer1.emptyLine();
    if (!saveLogOrEnd()) {
        return;
    }
    JvCreateProcess6Terminate(nullptr, 0);
}

// --- Stream extraction ---

void StageDriver::startVideoExtraction() {
    demux_count = 0;
    startVirtualDubMod(
        RunningStage::VideoExtract, QString::fromLatin1(demuxVideoJobListName),
        demuxVideoJobList(JobListValues::fromJobFile(job_file),
                          [this](const QString& text) { return host_.messages->translate(text); }),
        QStringLiteral("Saving video stream..."));
}

void StageDriver::selectStream(int number) {
    if (number == 1) {
        current_audio_format = job_file.readString(QStringLiteral("audio1"));
        current_audio_index = QStringLiteral("0");
    } else if (number == 2) {
        current_audio_format = job_file.readString(QStringLiteral("audio2"));
        current_audio_index = QStringLiteral("1");
    }
}

void StageDriver::JvCreateProcess1Terminate(QObject* /*sender*/, int /*exitCode*/) {
    if (job_aborted) {
        return;
    }
    ++demux_count;
    selectStream(demux_count);
    if (demux_count == 1) {
        if (!QFileInfo::exists(inWorkingFolder(QStringLiteral("video.avi")))) {
            video_extract_failed = true;
            logMessage(QStringLiteral("Saving video stream failed :( ."));
            JvgStringContainer1.emptyLine();
            if (saveLogOrEnd()) {
                JvCreateProcess6Terminate(nullptr, 0);
            }
            return;
        }
        logMessage(QStringLiteral("Video stream saved."));
        JvgStringContainer1.emptyLine();
        if (!saveLogOrEnd()) {
            return;
        }
    }
    convert_count = 0;
    const bool secondAudio = job_file.readBoolean(QStringLiteral("secondAudio"));
    startVirtualDubMod(
        RunningStage::AudioExtract, QString::fromLatin1(demuxAudioJobListName),
        demuxAudioJobList(JobListValues::fromJobFile(job_file), current_audio_index,
                          current_audio_format,
                          [this](const QString& text) { return host_.messages->translate(text); }),
        secondAudio ? QStringLiteral("Demuxing %1 audio stream...").arg(demux_count)
                    : QStringLiteral("Demuxing audio stream..."));
}

void StageDriver::JvCreateProcess2Terminate(QObject* /*sender*/, int /*exitCode*/) {
    ++convert_count;
    selectStream(demux_count);
    if (job_aborted) {
        return;
    }
    const bool secondAudio = job_file.readBoolean(QStringLiteral("secondAudio"));
    if (convert_count != 2) {
        const bool extracted = QFileInfo::exists(inWorkingFolder(
            QStringLiteral("audio") + current_audio_index + u'.' + current_audio_format));
        if (secondAudio) {
            logMessage(extracted
                           ? QStringLiteral("Audio %1 demuxing finished.").arg(demux_count)
                           : QStringLiteral("Audio %1 demuxing failed :( .").arg(demux_count));
        } else {
            logMessage(extracted ? QStringLiteral("Audio demuxing finished.")
                                 : QStringLiteral("Audio demuxing failed :( ."));
        }
        JvgStringContainer1.emptyLine();
        if (!saveLogOrEnd()) {
            return;
        }
    }

    if (demux_count == 1 && secondAudio) {
        JvCreateProcess1Terminate(nullptr, 0);
    } else if (job_file.readBoolean(QStringLiteral("convert_audio"))) {
        selectStream(convert_count);
        if (current_audio_format == u"ac3") {
            startAzid();
        } else {
            JvCreateProcess_azidTerminate(nullptr, 0);
        }
    } else {
        JvCreateProcess3Terminate(nullptr, 0);
    }
}

// --- Audio preparation ---

void StageDriver::startAzid() {
    startAudioTool(RunningStage::Azid,
                   azidCommand(environment_.programFolder, workingFolder(), current_audio_index),
                   QStringLiteral("Preparing ac3 stream..."));
}

void StageDriver::JvCreateProcess_azidTerminate(QObject* /*sender*/, int /*exitCode*/) {
    if (job_aborted) {
        return;
    }
    selectStream(convert_count);
    if (current_audio_format == u"ac3") {
        logMessage(QStringLiteral("Preparing ac3 audio finished."));
        JvgStringContainer1.emptyLine();
        if (!saveLogOrEnd()) {
            return;
        }
    }
    const bool secondAudio = job_file.readBoolean(QStringLiteral("secondAudio"));
    startAudioTool(RunningStage::Lame,
                   lameCommand(environment_.programFolder, workingFolder(), current_audio_index,
                               current_audio_format,
                               job_file.readString(QStringLiteral("mp3_enc_mode")),
                               job_file.readString(QStringLiteral("mp3_enc_bitrate"))),
                   secondAudio ? QStringLiteral("Converting %1 audio stream...").arg(convert_count)
                               : QStringLiteral("Converting audio stream..."));
}

void StageDriver::JvCreateProcess3Terminate(QObject* /*sender*/, int /*exitCode*/) {
    if (job_aborted) {
        return;
    }
    selectStream(convert_count);
    const bool convert = job_file.readBoolean(QStringLiteral("convert_audio"));
    const bool secondAudio = job_file.readBoolean(QStringLiteral("secondAudio"));
    if (convert) {
        const bool converted = QFileInfo::exists(inWorkingFolder(
            QStringLiteral("sound") + current_audio_index + QStringLiteral(".mp3")));
        if (secondAudio) {
            logMessage(converted
                           ? QStringLiteral("Audio %1 conversion completed.").arg(convert_count)
                           : QStringLiteral("Audio %1 conversion failed :(").arg(convert_count));
        } else {
            logMessage(converted ? QStringLiteral("Audio conversion completed.")
                                 : QStringLiteral("Audio conversion failed :("));
        }
        JvgStringContainer1.emptyLine();
        if (!saveLogOrEnd()) {
            return;
        }
    }
    if (convert && convert_count == 1 && secondAudio) {
        JvCreateProcess2Terminate(nullptr, 0);
        return;
    }
    host_.encoding->continueAfterAudio(*this);
}

void StageDriver::JvCreateProcess6Terminate(QObject* sender, int exitCode) {
    jobEnded_ = true;
    host_.completion->JvCreateProcess6Terminate(*this, sender, exitCode);
}

// --- Starting a stage's process ---

bool StageDriver::startVirtualDubMod(RunningStage stage, const QString& jobListName,
                                     const QStringList& jobList, const QString& message,
                                     const std::function<void()>& afterStart) {
    const QString path = inWorkingFolder(jobListName);
    QString error;
    if (!writeJobList(path, jobList, &error)) {
        endJobForSetupFailure(QStringLiteral("Unable to write the job list: ") + error);
        return false;
    }
    noteFocus();
    // A registry that cannot be written must not keep the run from starting.
    preferences_.hide_VDM_preview();
    const ToolCommand command =
        virtualDubModCommand(job_file.readString(QStringLiteral("VDM_path")), path);
    const bool started = startComponent(stage, command, afterStart);
    preferences_.restore_VDM_preview();
    if (!started) {
        endJobForSetupFailure(QStringLiteral("Unable to start ") + command.program +
                              QStringLiteral(": an earlier run has not ended."));
        return false;
    }
    restoreFocus();
    setRunning(stage);
    logMessage(message);
    JvgStringContainer1.emptyLine();
    return saveLogOrEnd();
}

bool StageDriver::startAudioTool(RunningStage stage, const ToolCommand& command,
                                 const QString& message) {
    noteFocus();
    if (!startComponent(stage, command, {})) {
        endJobForSetupFailure(QStringLiteral("Unable to start ") + command.program +
                              QStringLiteral(": an earlier run has not ended."));
        return false;
    }
    logMessage(message);
    JvgStringContainer1.emptyLine();
    if (!saveLogOrEnd()) {
        return false;
    }
    QThread::msleep(static_cast<unsigned long>(environment_.audioToolPause.count()));
    restoreFocus();
    setRunning(stage);
    return true;
}

bool StageDriver::startComponent(RunningStage stage, const ToolCommand& command,
                                 const std::function<void()>& afterStart) {
    ProcessComponent& process = component(stage);
    process.setPriority(priority());
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    if (!process.start()) {
        return false;
    }
    if (afterStart) {
        afterStart();
    }
    return true;
}

ProcessComponent::Priority StageDriver::priority() const {
    switch (process_priority) {
    case 0:
        return ProcessComponent::Priority::Idle;
    case 2:
        return ProcessComponent::Priority::High;
    case 3:
        return ProcessComponent::Priority::RealTime;
    default:
        return ProcessComponent::Priority::Normal;
    }
}

void StageDriver::noteFocus() {
    focus_window = host_.focus ? host_.focus->ownForegroundWindow() : nullptr;
}

void StageDriver::restoreFocus() {
    if (focus_window && host_.focus) {
        host_.focus->bringApplicationToFront();
    }
}

// --- Shared with the later stages ---

ProcessComponent& StageDriver::component(RunningStage stage) {
    switch (stage) {
    case RunningStage::AudioExtract:
        return JvCreateProcess2;
    case RunningStage::VideoExtract:
        return JvCreateProcess1;
    case RunningStage::Lame:
        return JvCreateProcess3;
    case RunningStage::Azid:
        return JvCreateProcess_azid;
    case RunningStage::FirstPass:
        return JvCreateProcess4;
    case RunningStage::SecondPass:
        return JvCreateProcess5;
    case RunningStage::Mux:
        break;
    }
    return JvCreateProcess6;
}

ProcessComponent* StageDriver::runningProcess() {
    for (const RunningStage stage :
         {RunningStage::AudioExtract, RunningStage::VideoExtract, RunningStage::Lame,
          RunningStage::Azid, RunningStage::FirstPass, RunningStage::SecondPass,
          RunningStage::Mux}) {
        if (isRunning(stage)) {
            return &component(stage);
        }
    }
    return nullptr;
}

bool StageDriver::processRunning() const {
    for (const ProcessComponent* process :
         {&JvCreateProcess1, &JvCreateProcess2, &JvCreateProcess_azid, &JvCreateProcess3,
          &JvCreateProcess4, &JvCreateProcess5, &JvCreateProcess6}) {
        if (process->running()) {
            return true;
        }
    }
    return false;
}

QString StageDriver::jobName() const {
    QString name = QFileInfo(job_file.fileName()).fileName();
    if (name.endsWith(QStringLiteral(".job"))) {
        name.chop(4);
    }
    return name;
}

QString StageDriver::workingFolder() const {
    return withoutTrailingSlash(job_file.readString(QStringLiteral("temp_dir")));
}

QString StageDriver::inWorkingFolder(const QString& name) const {
    return workingFolder() + u'/' + name;
}

void StageDriver::setJobStatus(const QString& englishStatus) {
    host_.statuses->setJobStatus(jobName(), englishStatus);
}

void StageDriver::logMessage(const QString& text) {
    JvgStringContainer1.message(text);
}

bool StageDriver::saveLog() {
    QString error;
    if (JvgStringContainer1.save(&error)) {
        return true;
    }
    setup_failed = true;
    if (!logFailureReported_) {
        logFailureReported_ = true;
        MessagesInfo& messages = *host_.messages;
        messages.error(messages.translate(QStringLiteral("Unable to write the job log:")) +
                       QStringLiteral("\r\n") + error);
    }
    return false;
}

bool StageDriver::saveLogOrEnd() {
    const quint64 serial = jobSerial_;
    if (saveLog()) {
        return true;
    }
    // The error box runs an event loop of its own: the job may have ended meanwhile.
    if (serial == jobSerial_ && !jobEnded_ && !processRunning()) {
        JvCreateProcess6Terminate(nullptr, 0);
    }
    return false;
}

void StageDriver::endJobForSetupFailure(const QString& reason) {
    setup_failed = true;
    logMessage(reason);
    JvgStringContainer1.emptyLine();
    saveLog();
    JvCreateProcess6Terminate(nullptr, 0);
}

} // namespace ombrel
