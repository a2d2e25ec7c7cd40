/*
 * Builds the boxes of the tools panel for VirtualDubMod, XviD and the frame server, and answers
 * the before-job presence question. Each box comes from `ToolBox::present`, which sets the found
 * status and colour, or from `ToolBox::missing`, which keeps the struct's defaults. The XviD and
 * frame-server detectors show a translated warning through `MessagesInfo` when nothing is found.
 * The overloads without folder arguments supply the system folders and registry to the ones that
 * take them.
 */
#include "tools/ToolDetection.h"

#include "platform/FileVersionInfo.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"
#include "tools/VersionTest.h"
#include "tools/VirtualDubModSearch.h"
#include "xvid/XvidLibrary.h"
#include "xvid/XvidVersion.h"

#include <QFileInfo>

namespace ombrel {

// Only the VirtualDubMod boxes pass a path; the others keep it empty.
ToolBox ToolBox::present(const QString& version, const QString& path) {
    ToolBox box;
    box.found = true;
    box.status = QStringLiteral("OK");
    box.statusColour = QString::fromLatin1(toolFoundColour);
    box.version = version;
    box.path = path;
    return box;
}

bool installationComplete(const QString& programFolder) {
    // Only existence is checked, so a folder of that name also counts.
    return QFileInfo(programFolder + QStringLiteral("/OmbrelShell")).exists();
}

ToolBox virtualDubModBox(const QString& foundPath) {
    // An empty path means the search found nothing; the box then equals `missing()`.
    if (foundPath.isEmpty() || !passesVirtualDubModVersionTest(foundPath)) {
        return ToolBox::missing();
    }
    return ToolBox::present(FileVersionInfo(foundPath).productVersion(), foundPath);
}

ToolBox detectVirtualDubMod(Registry& settings, const VirtualDubModSearchFolders& folders,
                            const std::function<void()>& beforeLongSearch) {
    return virtualDubModBox(findVirtualDubMod(settings, folders, beforeLongSearch));
}

std::optional<ToolBox> setVirtualDubModPath(const QString& chosenPath, Registry& settings,
                                            MessagesInfo& messages) {
    // Only the file name is compared, exactly and with case, so a file with that name in any
    // folder passes this step.
    if (QFileInfo(chosenPath).fileName() != QString::fromLatin1(virtualDubModFileName)) {
        messages.warning(
            messages.translate(N_("You set a path to an incorrect file.\r\nOnly VirtualDubMod is "
                                  "acceptable here!")));
        return std::nullopt;
    }
    // "%s" is replaced after translation, so a translated text keeps the placeholder for the
    // version.
    if (!passesVirtualDubModVersionTest(chosenPath)) {
        messages.warning(
            messages
                .translate(N_(
                    "You set a path to version %s of VirtualDubMod.\r\nOnly versions 1.5.10.1 and "
                    "newer of VirtualDubMod are acceptable here!"))
                .replace(QStringLiteral("%s"), FileVersionInfo(chosenPath).productVersion()));
        return std::nullopt;
    }
    // The setting is written only after both checks pass, so a refused choice leaves the stored
    // path untouched.
    settings.writeString(QString::fromLatin1(ombrelSettingsKey),
                         QString::fromLatin1(vdmPathSetting), chosenPath);
    return ToolBox::present(FileVersionInfo(chosenPath).productVersion(), chosenPath);
}

ToolBox detectXvidBox(MessagesInfo& messages, const QStringList& libraryFolders,
                      const QString& xvidFolder) {
    const XvidDetection detection = detectXvid(libraryFolders, xvidFolder);
    if (!detection.found) {
        messages.warning(messages.translate(N_("XviD was not found in your system!")));
        return ToolBox::missing();
    }
    ToolBox box = ToolBox::present(detection.versionText);
    // The library may be found without a version text; "N/A" then matches what a missing box
    // shows.
    if (box.version.isEmpty()) {
        box.version = QStringLiteral("N/A");
    }
    return box;
}

QString xvidFolder(const QString& programFiles, const Registry& localMachine) {
    const QString installed = programFiles + QStringLiteral("/XviD");
    // When the folder exists, the registry is never read.
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    const QString recorded = localMachine.readString(
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\XviD_is1"),
        QStringLiteral("InstallLocation"), QString());
    // With nothing recorded, the Program Files path is returned even though it is not a folder.
    return recorded.isEmpty() ? installed : recorded;
}

ToolBox detectXvidBox(MessagesInfo& messages) {
    return detectXvidBox(messages, XvidLibrary::defaultSearchFolders(),
                         xvidFolder(folders::programFiles(), Registry(RegistryRoot::LocalMachine)));
}

QStringList frameServerFolders() {
    // The program folder is searched before the system folders.
    return QStringList{folders::programFolder()} + folders::systemFolders();
}

QString findFrameServer(const QStringList& folders) {
    return folders::findInFolders(QString::fromLatin1(frameServerFileName), folders);
}

ToolBox detectAviSynthBox(MessagesInfo& messages, const QStringList& folders) {
    const QString path = findFrameServer(folders);
    if (path.isEmpty()) {
        messages.warning(messages.translate(N_("AviSynth was not found in your system!")));
        return ToolBox::missing();
    }
    // An empty version text becomes "N/A", as in a missing box.
    const QString version = FileVersionInfo(path).fileVersion(FileVersionInfo::fourNumbers);
    return ToolBox::present(version.isEmpty() ? QStringLiteral("N/A") : version);
}

ToolBox detectAviSynthBox(MessagesInfo& messages) {
    return detectAviSynthBox(messages, frameServerFolders());
}

// Each call searches afresh and shows no warning, unlike `detectXvidBox`, so a codec removed
// between jobs is noticed.
bool InstalledTools::xvidCodecFound() {
    return detectXvid(XvidLibrary::defaultSearchFolders(), defaultXvidFolder()).found;
}

bool InstalledTools::avisynthFound() {
    return !findFrameServer(frameServerFolders()).isEmpty();
}

} // namespace ombrel
