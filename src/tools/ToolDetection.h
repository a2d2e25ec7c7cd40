#pragma once

#include "tools/ToolPresence.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ombrel {

class MessagesInfo;
class Registry;
struct VirtualDubModSearchFolders;

// The status colours of the "Applications control panel".
inline constexpr char toolFoundColour[] = "#B0ECB0";
inline constexpr char toolMissingColour[] = "#FEBEBC";

// What one box of the panel shows.
struct ToolBox {
    bool found = false;
    QString status = QStringLiteral("N/A"); // "OK" or "N/A"
    QString statusColour = QString::fromLatin1(toolMissingColour);
    QString version = QStringLiteral("N/A");
    QString path; // VirtualDubMod only: the executable in use; empty when none

    static ToolBox missing() { return {}; }
    static ToolBox present(const QString& version, const QString& path = {});
    bool operator==(const ToolBox&) const = default;
};

// The program's own helper must lie beside the executable; without it the installation is
// incomplete and the program ends after the error box.
inline constexpr char installationIncompleteText[] =
    "You are trying to run Ombrel outside its installation directory or the directory is "
    "incomplete!\r\nPlease try to reinstall Ombrel.";
bool installationComplete(const QString& programFolder);

// VirtualDubMod's box after the search (see findVirtualDubMod); the version is read again from
// the file found, and a file that fails the test then leaves the box empty.
ToolBox virtualDubModBox(const QString& foundPath);
ToolBox detectVirtualDubMod(Registry& settings, const VirtualDubModSearchFolders& folders,
                            const std::function<void()>& beforeLongSearch = {});

// "Set path": checks the chosen file; on success stores it as "VDM path" and gives the box to
// show. A wrong name or an old version shows its warning and gives nothing (no change).
std::optional<ToolBox> setVirtualDubModPath(const QString& chosenPath, Registry& settings,
                                            MessagesInfo& messages);

// XviD: the codec library found in the system folders and loading; its version text from the
// release notes in `xvidFolder` or else from the library. Not found: the warning box.
ToolBox detectXvidBox(MessagesInfo& messages, const QStringList& libraryFolders,
                      const QString& xvidFolder);
ToolBox detectXvidBox(MessagesInfo& messages);

// Where an installed XviD keeps its release notes: Program Files + "/XviD" when that folder
// exists (the native Program Files is the same folder here), else the install location its
// uninstaller recorded under HKEY_LOCAL_MACHINE (when it recorded none, the Program Files
// folder's, which then holds no notes).
QString xvidFolder(const QString& programFiles, const Registry& localMachine);

// AviSynth: the frame server library, libombrel-avs.so, found in the program folder or the system
// folders (the current folder first); its version is the library's file version. Not found: the
// warning box.
inline constexpr char frameServerFileName[] = "libombrel-avs.so";
QString findFrameServer(const QStringList& folders);
QStringList frameServerFolders();
ToolBox detectAviSynthBox(MessagesInfo& messages, const QStringList& folders);
ToolBox detectAviSynthBox(MessagesInfo& messages);

// The three boxes together, found when the main window is created.
struct DetectedTools {
    ToolBox virtualDubMod;
    ToolBox xvid;
    ToolBox avisynth;

    // "Resizing" and "Cropping" need the frame server.
    bool pictureToolsAvailable() const { return avisynth.found; }
};

// The stage driver's question before every job: are the codec and the frame server still there?
class InstalledTools : public ToolPresence {
public:
    bool xvidCodecFound() override;
    bool avisynthFound() override;
};

} // namespace ombrel
