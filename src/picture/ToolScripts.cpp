/*
 * Builds and writes the two tool scripts and deletes them afterwards. The line builders return an
 * empty list when the source path cannot be quoted, and writeToolScript reads any empty list as
 * exactly that problem. resamplingScriptLines extends the cropping lines with the stored crop and
 * then lets mod4Fix append its correction.
 */
#include "picture/ToolScripts.h"

#include "picture/Mod4Fix.h"
#include "picture/PictureSettingsKeys.h"
#include "picture/ScriptPath.h"
#include "platform/Folders.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

QString sourceLine(const ToolSource& source, const QString& quoted) {
    // Any filter other than "AVISource" gets DirectShowSource.
    if (source.filter == u"AVISource") {
        return QStringLiteral("AVISource(%1, audio=false)").arg(quoted);
    }
    QString fps = source.fpsText;
    // A frame rate typed with a decimal comma, such as "29,97", is written as 29.97.
    fps.replace(u',', u'.');
    return QStringLiteral("DirectShowSource(%1, fps=%2, audio=false)").arg(quoted, fps);
}

} // namespace

QStringList croppingScriptLines(const ToolSource& source) {
    const std::optional<QString> quoted = quotedScriptPath(source.path);
    if (!quoted) {
        return {};
    }
    return {sourceLine(source, *quoted)};
}

QStringList resamplingScriptLines(const ToolSource& source, const Registry& settings) {
    QStringList lines = croppingScriptLines(source);
    if (lines.isEmpty() || !settings.valueExists(croppingKey(), QStringLiteral("CropWidth"))) {
        return lines;
    }
    const auto margin = [&](const char* name) {
        return settings.readInteger(croppingKey(), QString::fromLatin1(name), 0);
    };
    // Right and bottom are written negated, so Crop counts them in from the right and bottom
    // edges.
    lines << QStringLiteral("Crop(%1, %2, -%3, -%4)")
                 .arg(margin("CropLeft"))
                 .arg(margin("CropTop"))
                 .arg(margin("CropRight"))
                 .arg(margin("CropBottom"));
    Mod4FixInputs inputs;
    inputs.settings = &settings;
    mod4Fix(lines, Mod4FixMode::ResamplingPreview, inputs);
    return lines;
}

WrittenScript writeToolScript(const char* name, const QStringList& lines) {
    WrittenScript written;
    if (lines.isEmpty()) {
        written.problem = QStringLiteral(
            "The source path holds a double quote or a line break, which a script cannot carry.");
        return written;
    }
    const QString folder = folders::resizingFolder();
    if (!QDir().mkpath(folder)) {
        written.problem = QStringLiteral("Cannot create the folder %1.").arg(folder);
        return written;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    QFile file(path);
    QByteArray bytes;
    for (const QString& line : lines) {
        // Each line is written as UTF-8 ended by CR LF. A partial write counts as a failure, just
        // like a failed open.
        bytes += line.toUtf8() + "\r\n";
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        written.problem = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return written;
    }
    written.path = path;
    return written;
}

void removeToolScript(const char* name) {
    const QString folder = folders::resizingFolder();
    // The script is removed first, whatever the folder checks below decide.
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(name)));
    const QFileInfo info(folder);
    const QString data = QDir::cleanPath(folders::applicationData());
    const QString cleaned = QDir::cleanPath(info.absoluteFilePath());
    // The folder is compared after cleanPath and against the data folder plus a slash, so a
    // sibling whose name only begins with the data folder's name does not match.
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(data).isAbsolute() ||
        !cleaned.startsWith(data + u'/')) {
        return;
    }
    QDir().rmdir(cleaned); // refuses a folder that is not empty
}

} // namespace ombrel
