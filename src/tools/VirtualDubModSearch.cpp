/*
 * Finds a VirtualDubMod executable that passes the version test, trying cheap lookups first and
 * the whole Program Files tree last. The quick part reads and may delete the stored setting, while
 * the folder search only reads folders. This split lets the background variant run the quick part
 * on the calling thread and hand the folder search to Qt's global pool, polling the shared
 * `QPromise`'s cancellation as the stop request. `usable` is the acceptance test at every step.
 */
#include "tools/VirtualDubModSearch.h"

#include "platform/Folders.h"
#include "registry/Registry.h"
#include "tools/VersionTest.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <memory>

namespace ombrel {

namespace {

const QString fileName = QString::fromLatin1(virtualDubModFileName);

bool usable(const QString& path) {
    // `isFile` keeps folders and missing paths out before the version information is read.
    return !path.isEmpty() && QFileInfo(path).isFile() && passesVirtualDubModVersionTest(path);
}

struct TreeWalk {
    // The walk holds references to the caller's functions, which stay alive for the whole call of
    // `searchTreeForVirtualDubMod`; `visited` holds canonical paths.
    const std::function<bool(const QString&)>& accept;
    const std::function<bool()>& stopRequested;
    QSet<QString> visited;
};

QString searchFolder(const QString& folder, TreeWalk& walk) {
    // Asked on entry to each folder, so a stop takes effect at the next folder, not in the middle
    // of one.
    if (walk.stopRequested && walk.stopRequested()) {
        return {};
    }
    // Links are resolved here, so two routes to one folder share a single entry, and a path that
    // no longer exists gives an empty text and is skipped.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || walk.visited.contains(canonical)) {
        return {};
    }
    walk.visited.insert(canonical);
    const QDir dir(folder);
    const QFileInfo candidate(dir, fileName);
    // The name must match exactly: QDir's entry filters would ignore case on some file systems.
    if (dir.entryList(QDir::Files | QDir::Hidden | QDir::System).contains(fileName) &&
        candidate.isFile() && walk.accept(candidate.filePath())) {
        return candidate.filePath();
    }
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& child : children) {
        const QString found = searchFolder(dir.filePath(child), walk);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

} // namespace

VirtualDubModSearchFolders VirtualDubModSearchFolders::system() {
    const QString programFiles = folders::programFiles();
    QString native = programFiles;
    // When the path holds no " (x86)", `native` equals `programFiles`, which selects the own-only
    // candidate folders.
    native.remove(QStringLiteral(" (x86)"));
    return {folders::programFolder(), programFiles, native};
}

QStringList virtualDubModCandidateFolders(const QString& programFiles,
                                          const QString& nativeProgramFiles) {
    const QStringList common{"AutoGK/VDubMod", "GordianKnot/VirtualDubMod", "VirtualDubMod",
                             "VirtualDub", "VirtualDub/VirtualDubMod"};
    const QStringList ownOnly{"VDM", "OMX/VDubMod", "OMX/VirtualDubMod", "OMX", "VDubMod"};
    QStringList candidates;
    for (const QString& folder : common) {
        candidates << programFiles + u'/' + folder;
    }
    // Example: for "P (x86)" and "P", the last five candidates are "P/AutoGK/VDubMod" through
    // "P/VirtualDub/VirtualDubMod".
    if (programFiles == nativeProgramFiles) {
        for (const QString& folder : ownOnly) {
            candidates << programFiles + u'/' + folder;
        }
    } else {
        for (const QString& folder : common) {
            candidates << nativeProgramFiles + u'/' + folder;
        }
    }
    return candidates;
}

QString searchTreeForVirtualDubMod(const QString& root,
                                   const std::function<bool(const QString&)>& accept,
                                   const std::function<bool()>& stopRequested) {
    TreeWalk walk{accept, stopRequested, {}};
    return searchFolder(root, walk);
}

QString findVirtualDubModQuickly(Registry& settings, const VirtualDubModSearchFolders& folders) {
    const QString key = QString::fromLatin1(ombrelSettingsKey);
    const QString setting = QString::fromLatin1(vdmPathSetting);
    const QString stored = settings.readString(key, setting, QString());
    if (usable(stored)) {
        return stored;
    }
    // The value is removed whenever it fails, including when absent, so a stale path is never
    // offered again.
    settings.deleteValue(key, setting);

    // This gives the program folder + "/VirtualDubMod/VirtualDubMod".
    const QString own = folders.programFolder + u'/' + fileName + u'/' + fileName;
    return usable(own) ? own : QString();
}

QString searchVirtualDubModFolders(const VirtualDubModSearchFolders& folders,
                                   const std::function<bool()>& stopRequested) {
    for (const QString& folder :
         virtualDubModCandidateFolders(folders.programFiles, folders.nativeProgramFiles)) {
        // Each candidate folder is searched on its own, in list order; the first usable file wins.
        const QString found = folders::findInFolders(fileName, {folder});
        if (usable(found)) {
            return found;
        }
    }
    // Passing `usable` as `accept` makes the walk step past old versions and keep looking.
    return searchTreeForVirtualDubMod(folders.programFiles, usable, stopRequested);
}

QString findVirtualDubMod(Registry& settings, const VirtualDubModSearchFolders& folders,
                          const std::function<void()>& beforeLongSearch) {
    const QString quick = findVirtualDubModQuickly(settings, folders);
    if (!quick.isEmpty()) {
        return quick;
    }
    // Skipped when a quick step succeeded, so the wait window appears only for the long search.
    if (beforeLongSearch) {
        beforeLongSearch();
    }
    return searchVirtualDubModFolders(folders);
}

QFuture<QString> findVirtualDubModInBackground(Registry& settings,
                                               const VirtualDubModSearchFolders& folders,
                                               const std::function<void()>& beforeLongSearch) {
    // The pool takes copyable tasks only; the promise is shared with the task.
    const auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    // The future is started before the quick steps, so a quick result can finish it at once
    // without using the pool.
    promise->start();
    const QString quick = findVirtualDubModQuickly(settings, folders);
    if (!quick.isEmpty()) {
        promise->addResult(quick);
        promise->finish();
        return future;
    }
    if (beforeLongSearch) {
        beforeLongSearch();
    }
    // `folders` is copied into the task, and the shared pointer keeps the promise alive until the
    // task ends.
    QThreadPool::globalInstance()->start([promise, folders] {
        // Cancelling the future makes the walk return an empty text, which is still added as the
        // result before the promise finishes.
        const QString found =
            searchVirtualDubModFolders(folders, [&promise] { return promise->isCanceled(); });
        promise->addResult(found);
        promise->finish();
    });
    return future;
}

} // namespace ombrel
