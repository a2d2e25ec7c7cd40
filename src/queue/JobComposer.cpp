/*
 * Turns the main window's choices into a queued job. addJob refuses a request that lacks the tool,
 * source or output path. It then checks that every path can be carried, refuses an output that is
 * the source itself, and runs checksPass, whose questions the user may answer No. After that it
 * adds a waiting row, writes the subtitle copy into the job's working folder and writes the job
 * file. A failure after the row exists removes the row, plus any copy and folder made for it. The
 * outcome is set only to Failed or Added, so refusals keep the default.
 */
#include "queue/JobComposer.h"

#include "jobs/FileExtension.h"
#include "jobs/JobFile.h"
#include "jobs/JobPaths.h"
#include "jobs/OutputChoice.h"
#include "jobs/ProcessPriority.h"
#include "jobs/SameFile.h"
#include "picture/Borders.h"
#include "picture/LogoCall.h"
#include "picture/LogoSizeCheck.h"
#include "platform/MessagesInfo.h"
#include "queue/JobQueue.h"
#include "queue/TargetSizeField.h"
#include "subtitles/StyledCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSize>

namespace ombrel {

namespace {

constexpr double bytesPerMegabyte = 1048576.0;

// Adds the sizes of whichever audio streams exist, giving 0 for a silent source.
double audioSizeMB(const SourceProperties& source) {
    double size = 0;
    for (const auto* stream : {&source.firstAudio, &source.secondAudio}) {
        if (*stream) {
            size += (*stream)->sizeMB;
        }
    }
    return size;
}

// Copies the file unchanged, with its permissions and writable by its owner as QFile::copy leaves a
// copy, replacing an older copy only once the new one is complete; a copy that fails leaves the
// older one as it was and nothing beside it.
bool copyReplacing(const QString& from, const QString& to, QString* error) {
    QFile source(from);
    // The error check covers both failing to open and failing to read. A source that reads without
    // error but is empty is still copied, as an empty file.
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (source.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(from, source.errorString());
        return false;
    }
    // QSaveFile writes to a separate file and puts it in place only on commit; returning before
    // commit discards it, so the older copy is untouched.
    QSaveFile copy(to);
    // A short write counts as a failure, just like a failed open or a failed permission change.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() ||
        !copy.setPermissions(source.permissions() | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1: %2").arg(from, copy.errorString());
        return false;
    }
    if (!copy.commit()) {
        *error = QStringLiteral("%1: cannot be written").arg(to);
        return false;
    }
    return true;
}

LogoValues logoValues(const LogoSetting& setting) {
    // Positional: the order must follow LogoValues' fields.
    return {setting.x,
            setting.y,
            setting.alphaBlend,
            setting.startSeconds,
            setting.durationSeconds,
            setting.fadeIn,
            setting.fadeOut};
}

// The frame the picture tools leave, which borders, a logo and styled subtitles are fitted to.
QSize outputFrame(const CompositionRequest& request) {
    const int width = int(request.source.width);
    const int height = int(request.source.height);
    return {outputFrameSize(Axis::X, request.toolChoices, width, height),
            outputFrameSize(Axis::Y, request.toolChoices, width, height)};
}

} // namespace

// A list position with no priority falls back to Idle.
QString priorityWord(int priorityIndex) {
    return processPriorityWord(
        processPriorityAtListPosition(priorityIndex).value_or(ProcessPriority::Idle));
}

JobComposer::JobComposer(MessagesInfo& messages, JobQueue& queue, NumberFormat numbers,
                         CompositionWindow* window)
    : messages_(messages), queue_(queue), numbers_(numbers), window_(window) {}

bool JobComposer::canAdd(const CompositionRequest& request) {
    // All three paths must be set before any check or message runs.
    return !request.tools.vdmPath.isEmpty() && !request.source.path.isEmpty() &&
           !request.outputPath.isEmpty();
}

bool JobComposer::questionYes(const QString& caption, const QString& text) {
    // The caption is translated here; callers pass the text already translated.
    return messages_.ask({messages_.translate(caption), text, MessageIcon::Warning,
                          MessageButtons::YesNo}) == MessageAnswer::Yes;
}

bool JobComposer::checksPass(const CompositionRequest& request, const QString& jobFile) {
    // The job chain reads its streams as the AVI reader found them; another container's tracks
    // would reach it unread.
    if (request.source.media) {
        // Refused before any other check, so no row, folder or file is made for such a source.
        messages_.warning(messages_.translate(
            N_("Ombrel can show this file, but it can queue jobs only from AVI files yet.")));
        return false;
    }
    // An existing job file means another job has this name; it is refused rather than overwritten.
    if (QFileInfo::exists(jobFile)) {
        messages_.warning(messages_.translate(
            N_("You have already saved the job with this name.\r\nPlease, choose a "
               "different name for your file and job.")));
        return false;
    }
    // The translated text carries "%s", which is replaced by hand with the file name alone.
    if (QFileInfo::exists(request.outputPath) &&
        !questionYes(
            N_("Ombrel - Warning!"),
            messages_
                .translate(N_("The file %s already exists!\r\nDo you really "
                              "want to overwrite this file?"))
                .replace(QStringLiteral("%s"), QFileInfo(request.outputPath).fileName()))) {
        return false;
    }
    const int target = targetSizeMegabytes(request.targetSizeText);
    // A target of 0 means the field holds no usable size.
    if (target == 0) {
        messages_.warning(messages_.translate(N_("First you have to set the desired AVI size.")) +
                          QStringLiteral("   "));
        return false;
    }
    // An audio conversion lifts the audio-size check and the half-size question; the double-size
    // question still applies.
    const bool converting = request.toolChoices.audioConversion.relaxesSizeChecks();
    const double audioSize = audioSizeMB(request.source);
    // For example, a 100 MB target with 120 MB of audio is refused. A silent source skips this
    // check.
    if (audioSize != 0 && target <= audioSize && !converting) {
        messages_.warning(messages_.translate(
            N_("The target AVI size you have set is smaller than audio size!\r\n"
               "Please, choose bigger AVI desired size.")));
        return false;
    }
    const double sourceSize = double(request.source.fileSize) / bytesPerMegabyte;
    // For example, a 1400 MB source asks about any target of 700 MB or less.
    if (target <= sourceSize / 2 && !converting &&
        !questionYes(
            N_("Ombrel - Warning"),
            messages_.translate(
                // xgettext:no-c-format
                N_("You have chosen the new AVI size that is over 50% smaller than the "
                   "source size.\r\nIt is recommended to choose a bigger size for your new "
                   "AVI file.\r\nOtherwise you may end with a poor video quality.\r\nDo you "
                   "want to continue?")))) {
        return false;
    }
    if (target >= 2 * sourceSize &&
        !questionYes(N_("Ombrel - Warning!"),
                     messages_.translate(
                         // xgettext:no-c-format
                         N_("You have chosen the new AVI size that is over 100% larger than the "
                            "source size.\r\nIt may be beyond XviD possibilities to create such a "
                            "large file!\r\nDo you want to continue?")))) {
        return false;
    }
    // Borders and the logo are checked against the frame the picture tools leave, the same frame
    // the styled subtitle copy is fitted to.
    const QSize frame = outputFrame(request);
    if (!bordersCheck(request.borders, frame.width(), frame.height(), messages_)) {
        return false;
    }
    if (request.logoEnabled &&
        !logoSizeCheck(request.logoBitmap, frame.width(), frame.height(), messages_)) {
        return false;
    }
    return true;
}

void JobComposer::failAfterRowAdded(const QString& jobName, const QString& text,
                                    const QString& reason) {
    // Removes the row added for this job, found by its name.
    queue_.removeRow(queue_.rowOfJob(jobName));
    messages_.error(messages_.translate(text) + QStringLiteral("\r\n") + reason);
}

CompositionResult JobComposer::addJob(const CompositionRequest& request) {
    CompositionResult result;
    if (!canAdd(request)) {
        return result;
    }
    // Subtitles and logo are included only under the same conditions that make addJob use them
    // later.
    QStringList paths{request.source.path, request.outputPath};
    if (request.subtitlesEnabled && !request.subtitlesFile.isEmpty()) {
        paths << request.subtitlesFile;
    }
    if (request.logoEnabled && !request.logoBitmap.isEmpty()) {
        paths << request.logoBitmap;
    }
    for (const QString& path : paths) {
        if (!pathCarriable(path)) {
            messages_.warning(uncarriablePathWarning(messages_, path));
            return result;
        }
    }
    // The source may have been opened after the output was chosen, or through another path.
    if (sameFile(request.outputPath, request.source.path)) {
        messages_.warning(sameFileWarning(messages_));
        return result;
    }

    // The name and job file go into the result before the checks, so the caller has them even when
    // a check refuses.
    const QString name = jobName(request.outputPath);
    const QString temp = workingFolder(request.outputPath);
    const QString jobFile = jobFilePath(queue_.jobsFolder(), request.outputPath);
    result.jobName = name;
    result.jobFile = jobFile;
    // The jobs folder is created before checksPass tests whether the job file exists; the result
    // of mkpath is not checked.
    QDir().mkpath(queue_.jobsFolder());
    if (!checksPass(request, jobFile)) {
        return result;
    }

    if (window_) {
        window_->showQueuePage();
    }
    // The waiting row is added before any file is written, which is why later failures go through
    // failAfterRowAdded.
    queue_.addWaitingJob(name);

    const ToolChoices& choices = request.toolChoices;
    const QSize frame = outputFrame(request);

    JobSettings job;
    bool madeWorkingFolder = false;
    if (request.subtitlesEnabled && !request.subtitlesFile.isEmpty()) {
        // The working folder is made only for subtitles. The flag records whether it was made
        // here, so a failure removes only a folder this call created.
        if (!QFileInfo(temp).isDir()) {
            madeWorkingFolder = QDir().mkdir(temp);
        }
        const QString extension = fileExtension(request.subtitlesFile);
        const QString copy = temp + QStringLiteral("/subtitles") + extension;
        const std::optional<SubtitleStyleSetting>& style = choices.subtitleStyle;
        QString error;
        // A styled copy needs an exact ".ssa" or ".ass" extension and a chosen style, and it is
        // fitted to the output frame; anything else is copied unchanged.
        const bool written =
            (extension == u".ssa" || extension == u".ass") && style
                ? writeStyledCopy(request.subtitlesFile, style->newStyle, style->oldStyleName, copy,
                                  frame.width(), frame.height(), &error)
                : copyReplacing(request.subtitlesFile, copy, &error);
        if (!written) {
            if (madeWorkingFolder) {
                QDir().rmdir(temp);
            }
            failAfterRowAdded(name, N_("Unable to copy the subtitle file:"), error);
            result.outcome = CompositionResult::Outcome::Failed;
            return result;
        }
        // The job keeps both the copy it will read and the path the user chose.
        job.subtitles = JobSettings::Subtitles{copy, request.subtitlesFile};
    }

    if (request.logoEnabled && !request.logoBitmap.isEmpty()) {
        // The fps text is read in the user's number format; text that cannot be read gives 0.
        const double fps = numbers_.parse(request.fps).value_or(0);
        // A logo chosen in the tools is used with its values; otherwise the default logo call
        // applies.
        job.logo = choices.logo ? logoCall(request.logoBitmap, fps, logoValues(*choices.logo))
                                : defaultLogoCall(request.logoBitmap, fps);
    }

    job.VDM_path = request.tools.vdmPath;
    job.VDM_version = request.tools.vdmVersion;
    job.XviD_version = request.tools.xvidVersion;
    job.AVS_version = request.tools.avsVersion;
    job.borders = request.borders;
    job.source = request.source.path;
    job.output = request.outputPath;
    job.temp_dir = temp;
    job.new_avi_size = request.targetSizeText;
    job.source_size = qint64(request.source.fileSize);
    job.source_encoder = request.sourceEncoder;
    if (request.source.firstAudio) {
        job.audio1 = request.source.firstAudio->formatWord;
    }
    if (request.source.secondAudio) {
        job.audio2 = request.source.secondAudio->formatWord;
    }
    job.frames = request.source.totalFrames;
    job.source_width = int(request.source.width);
    job.source_height = int(request.source.height);
    if (const std::optional<ResizeSetting>& resize = choices.resize) {
        job.resize = JobSettings::Resize{resize->width, resize->height};
    }
    if (const std::optional<CropSetting>& crop = choices.crop) {
        job.crop = JobSettings::Crop{crop->width, crop->height, crop->left,
                                     crop->top,   crop->right,  crop->bottom};
    }
    job.fps = request.fps;
    job.time = request.source.runningTime;
    job.turbo = request.options.turbo;
    job.del_source = request.options.deleteSource;
    job.XviD_status = request.options.xvidStatus;
    job.del_temp = request.options.deleteTemp;
    job.disable_bvops = request.options.disableBvops;
    job.priority = priorityWord(request.options.priorityIndex);
    // The same conversion setting that the quality estimate subtracts as MP3 sound.
    if (const std::optional<AudioConversionSetting> audio = choices.audioConversion.forJobFile()) {
        job.audioConversion = JobSettings::AudioConversion{audio->mode, audio->bitrate};
    }
    job.edit_avs = request.options.editAvs;

    QString error;
    // On failure, the subtitle copy and a folder made here are removed before the row goes.
    if (!writeJobFile(jobFile, job, &error)) {
        if (job.subtitles) {
            QFile::remove(job.subtitles->copy);
        }
        if (madeWorkingFolder) {
            QDir().rmdir(temp);
        }
        failAfterRowAdded(name, N_("Unable to write the job file:"), error);
        result.outcome = CompositionResult::Outcome::Failed;
        return result;
    }

    // The queue is told only after the job file is complete on disk.
    queue_.jobFileWritten();
    // Settings are reset only when the request asks for it and a window exists.
    if (request.resetsSettings && window_) {
        window_->resetSettings();
    }
    result.outcome = CompositionResult::Outcome::Added;
    return result;
}

} // namespace ombrel
