#pragma once

#include "jobs/SettingsKeys.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel {

class Registry;

// The runner's file name as it lies here, and where the program keeps its own copy.
inline constexpr char virtualDubModFileName[] = "VirtualDubMod";

// The value under the main settings key that remembers the VirtualDubMod in use.
inline constexpr char vdmPathSetting[] = "VDM path";

// The folders the search looks in.
struct VirtualDubModSearchFolders {
    QString programFolder;
    QString programFiles;
    // The Program Files folder with every " (x86)" removed; the same folder on this system.
    QString nativeProgramFiles;

    static VirtualDubModSearchFolders system();
};

// The ten folders where other tools install VirtualDubMod, in the order they are tried. When the
// native Program Files folder differs, the last five are its copies of the first five instead.
QStringList virtualDubModCandidateFolders(const QString& programFiles,
                                          const QString& nativeProgramFiles);

// The first file named exactly "VirtualDubMod" under `root` that passes `accept`, searching each
// folder's files (by name) before its sub-folders (by name). A folder reached again through a link
// is not searched again, so links that loop end the walk instead of running it in circles.
// `stopRequested` (none: never) is asked before each folder; once it answers true the walk ends
// with nothing found.
QString searchTreeForVirtualDubMod(const QString& root,
                                   const std::function<bool(const QString&)>& accept,
                                   const std::function<bool()>& stopRequested = {});

// Finds a VirtualDubMod that passes the version test, in this order:
//  1. the stored "VDM path" (deleted when it is not usable);
//  2. the program folder's "VirtualDubMod/VirtualDubMod";
//  3. the ten candidate folders (each lookup tries the current folder first);
//  4. the whole Program Files tree.
// `beforeLongSearch` runs once before step 3 (the wait window). Returns the path, or an empty
// text when nothing usable was found.
QString findVirtualDubMod(Registry& settings, const VirtualDubModSearchFolders& folders,
                          const std::function<void()>& beforeLongSearch = {});

// Steps 1 and 2, quick and the only ones that touch the settings: the path, or an empty text when
// the long search must follow.
QString findVirtualDubModQuickly(Registry& settings, const VirtualDubModSearchFolders& folders);

// Steps 3 and 4, which only read folders and may take long on a large Program Files tree.
QString searchVirtualDubModFolders(const VirtualDubModSearchFolders& folders,
                                   const std::function<bool()>& stopRequested = {});

// findVirtualDubMod without holding up the calling thread, so that its event loop keeps running
// and the wait window paints: steps 1 and 2 and `beforeLongSearch` run at once on the calling
// thread, steps 3 and 4 on a thread of Qt's global pool. The future gives the path, or an empty
// text; cancelling it ends the walk of the tree early (do so before the program quits, which
// waits for the pool).
QFuture<QString> findVirtualDubModInBackground(Registry& settings,
                                               const VirtualDubModSearchFolders& folders,
                                               const std::function<void()>& beforeLongSearch = {});

} // namespace ombrel
