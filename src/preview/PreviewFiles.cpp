/*
 * Writes the files a preview needs before the player starts. First the output frame goes through
 * the borders question and the logo size check. Then the preview folder is created, every earlier
 * "subtitles" copy is deleted, and the chosen subtitle file is written as a new copy (restyled or
 * copied unchanged). Last, the script lines are built and written. Each failure shows one box
 * naming the file and the reason and returns nothing; writePreviewFiles wraps the work so a thrown
 * std::exception ends the same way.
 */
#include "preview/PreviewFiles.h"

#include "i18n/Marker.h"
#include "jobs/SettingsKeys.h"
#include "picture/Borders.h"
#include "picture/LogoSizeCheck.h"
#include "platform/MessagesInfo.h"
#include "platform/TextFile.h"
#include "registry/Registry.h"
#include "subtitles/StyledCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace ombrel {

namespace {

// The style line to insert and the name of the style it replaces, always taken together from the
// same source.
struct StyleChoice {
    QString newStyleLine;
    QString oldStyleName;
};

// The live subtitle-style tool wins over the stored settings group. Whether the group counts as
// present depends only on "New style" existing, and a missing "Old style name" then reads as
// empty. Nothing here means the subtitle file is copied unchanged.
std::optional<StyleChoice> chosenStyle(const ToolPreview& tool, const Registry& settings) {
    if (tool.subtitleStyle) {
        return StyleChoice{tool.subtitleStyle->newStyleLine, tool.subtitleStyle->oldStyleName};
    }
    const QString key = QString::fromLatin1(subtitlesSettingsKey);
    if (!settings.valueExists(key, QStringLiteral("New style"))) {
        return std::nullopt;
    }
    return StyleChoice{settings.readString(key, QStringLiteral("New style"), QString()),
                       settings.readString(key, QStringLiteral("Old style name"), QString())};
}

// Every earlier copy goes, whatever its extension: the script must never name a file of
// another film.
bool deleteOldCopies(const QString& previewFolder, QString& failed) {
    // The name filter "subtitles*" also matches files such as "subtitles2.srt", so the check below
    // keeps only an exact base name. "subtitles.srt" and "subtitles" are deleted;
    // "subtitles.old.srt" is not, because its complete base name is "subtitles.old". Hidden files
    // are included.
    const QDir folder(previewFolder);
    for (const QFileInfo& entry :
         folder.entryInfoList({QStringLiteral("subtitles*")}, QDir::Files | QDir::Hidden)) {
        if (entry.completeBaseName() == u"subtitles" || entry.fileName() == u"subtitles") {
            // Stops at the first file that cannot be removed and reports its path through
            // `failed`; files removed before it stay removed.
            if (!QFile::remove(entry.filePath())) {
                failed = entry.filePath();
                return false;
            }
        }
    }
    return true;
}

// The box holds the fixed sentence, the file and the reason, each on its own line.
void showFailure(MessagesInfo& messages, const QString& file, const QString& reason) {
    messages.error(messages.translate(N_("The preview could not be made.")) +
                   QStringLiteral("\r\n") + file + QStringLiteral("\r\n") + reason);
}

std::optional<QString> writeFiles(const PreviewFields& fields, const ToolPreview& tool,
                                  const Registry& settings, MessagesInfo& messages,
                                  const PreviewPlaces& places) {
    // Computed once here and used for the borders check, the logo check and the styled copy, so
    // all three fit the same frame as the script's borders line.
    const QSize output = previewOutputSize(fields, tool, settings);
    // A false result from either check ends the command without a box of its own from this
    // function.
    if (!bordersCheck(fields.borders, output.width(), output.height(), messages)) {
        return std::nullopt;
    }
    if (!fields.logoPath.isEmpty() &&
        !logoSizeCheck(fields.logoPath, output.width(), output.height(), messages)) {
        return std::nullopt;
    }

    const QDir folder(places.previewFolder);
    // mkpath(".") creates the folder and any missing parents, and also succeeds when the folder
    // already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        showFailure(messages, places.previewFolder,
                    messages.translate(N_("The folder could not be created.")));
        return std::nullopt;
    }
    QString failed;
    // Runs even when no subtitles are used, so no stale copy is left. QFile::copy below refuses to
    // overwrite an existing file, so this deletion must come first.
    if (!deleteOldCopies(places.previewFolder, failed)) {
        showFailure(messages, failed, messages.translate(N_("The file could not be deleted.")));
        return std::nullopt;
    }

    // Computed even when subtitles are off, because previewScriptLines takes it as an argument
    // either way.
    const QString copy = subtitleCopyPath(places.previewFolder, fields.subtitlesPath);
    if (fields.subtitlesChecked && !fields.subtitlesPath.isEmpty()) {
        const std::optional<StyleChoice> style =
            isStyledSubtitles(fields.subtitlesPath) ? chosenStyle(tool, settings) : std::nullopt;
        if (style) {
            QString reason;
            if (!writeStyledCopy(fields.subtitlesPath, style->newStyleLine, style->oldStyleName,
                                 copy, output.width(), output.height(), &reason)) {
                showFailure(messages, fields.subtitlesPath, reason);
                return std::nullopt;
            }
        } else {
            QFile source(fields.subtitlesPath);
            if (!source.copy(copy)) {
                showFailure(messages, fields.subtitlesPath, source.errorString());
                return std::nullopt;
            }
        }
    }

    // Built only after the copy exists on disk. A path problem is reported against the script's
    // path, and the subtitle copy written above is left in place.
    const PreviewScript script =
        previewScriptLines(fields, tool, settings, places.programFolder, copy, places.codecLookup);
    const QString scriptPath = folder.filePath(QString::fromLatin1(previewScriptName));
    if (!script.problem.isEmpty()) {
        showFailure(messages, scriptPath, script.problem);
        return std::nullopt;
    }
    QString reason;
    if (!writeTextFile(scriptPath, script.lines, &reason)) {
        showFailure(messages, scriptPath, reason);
        return std::nullopt;
    }
    // The caller hands this path to the player.
    return scriptPath;
}

} // namespace

std::optional<QString> writePreviewFiles(const PreviewFields& fields, const ToolPreview& tool,
                                         const Registry& settings, MessagesInfo& messages,
                                         const PreviewPlaces& places) {
    // Only exceptions derived from std::exception are caught. Their text is decoded in the local
    // 8-bit encoding and reported against the preview folder.
    try {
        return writeFiles(fields, tool, settings, messages, places);
    } catch (const std::exception& error) {
        showFailure(messages, places.previewFolder, QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
}

} // namespace ombrel
