/*
 * Finds the XviD library and names its version. detectXvid loads the library through XvidLibrary,
 * then prefers the release text from releasenotes.txt in the given folder over the version the
 * library reports; the parsing helpers serve that choice and can also be called alone.
 */
#include "xvid/XvidVersion.h"

#include "xvid/XvidLibrary.h"

#include <QDir>
#include <QFile>
#include <xvid.h>

namespace ombrel {

QString xvidVersionText(int version) {
    return QStringLiteral("%1.%2.%3 final")
        .arg(int(XVID_VERSION_MAJOR(version)))
        .arg(int(XVID_VERSION_MINOR(version)))
        .arg(int(XVID_VERSION_PATCH(version)));
}

QString xvidVersionFromReleaseNotesLine(const QString& firstLine) {
    QString text;
    // "XviD-1.3.7-_Beta Release_": the first "-" is at 4, the second at 10, mid(5, 5) gives
    // "1.3.7", then " beta" is added.
    const qsizetype first = firstLine.indexOf(u'-');
    if (first >= 0) {
        const qsizetype second = firstLine.indexOf(u'-', first + 1);
        if (second >= 0) {
            text = firstLine.mid(first + 1, second - first - 1);
        }
    }
    // Beta is tested first, so a line holding both markers counts as beta; a line with a marker
    // but no dashes gives only the suffix, leading blank included.
    if (firstLine.contains(QStringLiteral("_Beta Release_"))) {
        text += QStringLiteral(" beta");
    } else if (firstLine.contains(QStringLiteral("_Final Release_"))) {
        text += QStringLiteral(" final");
    } else if (firstLine.contains(QStringLiteral("_Alpha"))) {
        text += QStringLiteral(" alpha");
    }
    return text;
}

std::optional<QString> readXvidReleaseNotesVersion(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray line = file.readLine();
    // Strips CR as well as LF, so a file with CRLF line ends parses the same.
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    // An empty first line still gives a value, an empty text, which detectXvid then takes instead
    // of the library's report.
    return xvidVersionFromReleaseNotesLine(QString::fromLocal8Bit(line));
}

QString defaultXvidFolder() {
    return QStringLiteral("/opt/XviD");
}

XvidDetection detectXvid(const QStringList& libraryFolders, const QString& xvidFolder) {
    XvidDetection detection;
    const std::shared_ptr<const XvidLibrary> library =
        XvidLibrary::load(libraryFolders, &detection.problem);
    // On failure, load has written the reason into detection.problem and found stays false.
    if (!library) {
        return detection;
    }
    detection.found = true;
    detection.libraryPath = library->path();
    const QString notes = QDir(xvidFolder).filePath(QStringLiteral("releasenotes.txt"));
    if (QFile::exists(notes)) {
        if (const std::optional<QString> version = readXvidReleaseNotesVersion(notes)) {
            detection.versionText = *version;
            return detection;
        }
    }
    detection.versionText = library->versionText();
    return detection;
}

} // namespace ombrel
