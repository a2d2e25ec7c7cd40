#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// "<major>.<minor>.<patch> final" from a version number in XVID_MAKE_VERSION's layout:
// 0x010307 gives "1.3.7 final". Every release of the library is a final release.
QString xvidVersionText(int version);

// The version text that a release-notes file's first line names: the part between the first "-"
// and the next "-" (empty without a second "-"), followed by " beta" when the line holds
// "_Beta Release_", else " final" for "_Final Release_", else " alpha" for "_Alpha", else nothing.
// "XviD-1.1.2-_Final Release_" gives "1.1.2 final".
QString xvidVersionFromReleaseNotesLine(const QString& firstLine);

// The version text from the first line of a releasenotes.txt file; nothing when the file cannot
// be read.
std::optional<QString> readXvidReleaseNotesVersion(const QString& filePath);

// What the tool check shows for XviD.
struct XvidDetection {
    bool found = false;  // the library is present and loads
    QString libraryPath; // where it was found
    QString versionText; // empty when found is false
    QString problem;     // why it is missing
};

// The folder whose releasenotes.txt, when present, names the installed release (/opt/XviD).
QString defaultXvidFolder();

// Looks for the library in the given folders (XvidLibrary::defaultSearchFolders() normally). The
// version text is that of <xvidFolder>/releasenotes.txt when that file exists, else the library's
// own version report.
XvidDetection detectXvid(const QStringList& libraryFolders, const QString& xvidFolder);

} // namespace ombrel
