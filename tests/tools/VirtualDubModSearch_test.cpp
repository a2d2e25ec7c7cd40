/*
 * Tests of the VirtualDubMod search. It tries the path stored in the settings first, then the
 * program's own folder, then the current folder and a fixed list of candidate folders, and last a
 * walk of the whole Program Files tree. The fixture builds its own program folder and Program
 * Files tree, and counts calls of the long-search callback, which runs once the quick lookups have
 * failed. The background variant is followed on this thread's event loop through waitForSearch.
 */
#include "registry/Registry.h"
#include "tools/VersionedPrograms.h"
#include "tools/VirtualDubModSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::writeVersionedProgram;

const QString key = QString::fromLatin1(ombrelSettingsKey);
const QString setting = QString::fromLatin1(vdmPathSetting);

// One QCoreApplication is created on first use and never deleted. argc and argv are static because
// Qt keeps referring to them for the application's whole life.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "VirtualDubModSearch_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A search run in the background, followed on this thread's event loop.
struct BackgroundRun {
    QString found;
    // Ticks of a millisecond timer on this thread that came while the search was still going.
    int ticksWhileSearching = 0;
};

// Runs an event loop until the watcher reports the future finished, or until 60 seconds pass as a
// guard. Meanwhile a 1 ms timer counts the turns taken while the search still runs, which shows
// the search did not block this thread.
BackgroundRun waitForSearch(const QFuture<QString>& future) {
    application();
    BackgroundRun run;
    QEventLoop loop;
    QFutureWatcher<QString> watcher;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!future.isFinished()) {
            ++run.ticksWhileSearching;
        }
    });
    tick.start();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The watcher is given its future only after its finished signal is connected.
    watcher.setFuture(future);
    loop.exec();
    EXPECT_TRUE(future.isFinished());
    // A future that is unfinished or holds no result gives an empty string instead of a call to
    // result().
    run.found = future.isFinished() && future.resultCount() == 1 ? future.result() : QString();
    return run;
}

// A program folder and a Program Files tree of the test's own.
class VirtualDubModSearch : public testing::Test {
protected:
    void SetUp() override {
        folders.programFolder = dir.filePath("program");
        folders.programFiles = dir.filePath("opt");
        // With the native folder the same as Program Files, the candidates are the ten folders of
        // the single-tree list below.
        folders.nativeProgramFiles = folders.programFiles;
        test::makeFolder(folders.programFolder);
        test::makeFolder(folders.programFiles);
    }

    QString inProgramFiles(const QString& relative) const {
        return folders.programFiles + u'/' + relative;
    }

    QString find() {
        // Each call of the callback marks the start of a long search.
        return findVirtualDubMod(settings, folders, [this] { ++longSearches; });
    }

    QTemporaryDir dir;
    VirtualDubModSearchFolders folders;
    Registry settings{RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg")};
    int longSearches = 0;
};

TEST_F(VirtualDubModSearch, NamesTheTenCandidateFoldersInOrder) {
    // With both folders the same, the list is the ten names under /opt in a fixed order.
    EXPECT_EQ(
        virtualDubModCandidateFolders("/opt", "/opt"),
        QStringList({"/opt/AutoGK/VDubMod", "/opt/GordianKnot/VirtualDubMod", "/opt/VirtualDubMod",
                     "/opt/VirtualDub", "/opt/VirtualDub/VirtualDubMod", "/opt/VDM",
                     "/opt/OMX/VDubMod", "/opt/OMX/VirtualDubMod", "/opt/OMX", "/opt/VDubMod"}));
    // A 32-bit program on a 64-bit system tries the native folder instead of the last five.
    EXPECT_EQ(virtualDubModCandidateFolders("/P (x86)", "/P"),
              QStringList({"/P (x86)/AutoGK/VDubMod", "/P (x86)/GordianKnot/VirtualDubMod",
                           "/P (x86)/VirtualDubMod", "/P (x86)/VirtualDub",
                           "/P (x86)/VirtualDub/VirtualDubMod", "/P/AutoGK/VDubMod",
                           "/P/GordianKnot/VirtualDubMod", "/P/VirtualDubMod", "/P/VirtualDub",
                           "/P/VirtualDub/VirtualDubMod"}));
}

// A valid stored path beats a good copy in the program folder; it stays stored, and no long search
// starts.
TEST_F(VirtualDubModSearch, UsesTheStoredPathFirst) {
    const QString stored = dir.filePath("elsewhere/VirtualDubMod");
    writeVersionedProgram(stored, "1.5.10.2");
    writeVersionedProgram(folders.programFolder + "/VirtualDubMod/VirtualDubMod", "1.5.10.1");
    ASSERT_TRUE(settings.writeString(key, setting, stored));

    EXPECT_EQ(find(), stored);
    EXPECT_EQ(settings.readString(key, setting, {}), stored);
    EXPECT_EQ(longSearches, 0);
}

// A stored path whose file is gone or too old is removed from the settings, and the program
// folder's copy is found without a long search.
TEST_F(VirtualDubModSearch, ForgetsAStoredPathWhoseFileIsGoneOrTooOld) {
    const QString own = folders.programFolder + "/VirtualDubMod/VirtualDubMod";
    writeVersionedProgram(own, "1.5.10.1");
    const QString old = dir.filePath("old/VirtualDubMod");
    writeVersionedProgram(old, "1.5.10.0");
    for (const QString& stored : {dir.filePath("deleted/VirtualDubMod"), old}) {
        ASSERT_TRUE(settings.writeString(key, setting, stored));
        EXPECT_EQ(find(), own);
        EXPECT_FALSE(settings.valueExists(key, setting)) << stored.toStdString();
    }
    EXPECT_EQ(longSearches, 0);
}

TEST_F(VirtualDubModSearch, TriesTheCandidateFoldersInOrderAfterTheProgramFolder) {
    writeVersionedProgram(folders.programFolder + "/VirtualDubMod/VirtualDubMod", "1.5.4.1");
    writeVersionedProgram(inProgramFiles("AutoGK/VDubMod/VirtualDubMod"), "1.5.10.0");
    writeVersionedProgram(inProgramFiles("VirtualDub/VirtualDubMod"), "1.5.10.2");
    writeVersionedProgram(inProgramFiles("OMX/VirtualDubMod"), "1.5.10.1");
    writeVersionedProgram(inProgramFiles("AAA/VirtualDubMod"), "1.5.10.1");

    EXPECT_EQ(find(), inProgramFiles("VirtualDub/VirtualDubMod"));
    // Going past the program folder counts as one long search.
    EXPECT_EQ(longSearches, 1);

    QFile::remove(inProgramFiles("VirtualDub/VirtualDubMod"));
    // After removal, /opt/OMX, the ninth candidate, is still found before the tree walk could
    // reach AAA.
    EXPECT_EQ(find(), inProgramFiles("OMX/VirtualDubMod"));
}

TEST_F(VirtualDubModSearch, SearchesTheWholeTreeLastWithoutRunningInCircles) {
    writeVersionedProgram(inProgramFiles("a/VirtualDubMod"), "1.5.10.0");     // too old
    writeVersionedProgram(inProgramFiles("b/virtualdubmod"), "1.5.10.2");     // wrong case
    writeVersionedProgram(inProgramFiles("c/d/e/VirtualDubMod"), "1.5.10.1"); // the one
    writeVersionedProgram(inProgramFiles("z/VirtualDubMod"), "1.5.10.2");     // after it
    // Links back up the tree: followed once, never in circles.
    ASSERT_TRUE(QFile::link(folders.programFiles, inProgramFiles("a/loop")));
    ASSERT_TRUE(QFile::link(inProgramFiles("c"), inProgramFiles("c/d/back")));

    // a is too old and b has the wrong case of the name, so c/d/e is the first acceptable file; z
    // comes later and is never reached.
    EXPECT_EQ(find(), inProgramFiles("c/d/e/VirtualDubMod"));
    EXPECT_EQ(longSearches, 1);

    QFile::remove(inProgramFiles("c/d/e/VirtualDubMod"));
    QFile::remove(inProgramFiles("z/VirtualDubMod"));
    // With only the too old and the wrongly named files left, the walk ends empty instead of
    // running forever through the two links.
    EXPECT_EQ(find(), QString());
}

// A copy in the current working folder is found before the VDM candidate.
TEST_F(VirtualDubModSearch, CandidateLookupsFindTheCurrentFoldersCopyFirst) {
    const QString current = dir.filePath("current");
    writeVersionedProgram(current + "/VirtualDubMod", "1.5.10.1");
    writeVersionedProgram(inProgramFiles("VDM/VirtualDubMod"), "1.5.10.2");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current));
    const QString found = find();
    // The working folder is restored before checking, so later tests do not run inside this test's
    // folder.
    QDir::setCurrent(before);
    EXPECT_EQ(found, current + "/VirtualDubMod");
}

TEST_F(VirtualDubModSearch, SearchesALargeTreeWhileTheCallersEventLoopRuns) {
    // Enough folders that walking them takes far longer than one turn of the event loop.
    for (int outer = 0; outer < 40; ++outer) {
        for (int inner = 0; inner < 30; ++inner) {
            // 40 × 30 = 1200 empty folders lie in the tree before zz.
            test::makeFolder(inProgramFiles(QStringLiteral("d%1/e%2").arg(outer).arg(inner)));
        }
    }
    writeVersionedProgram(inProgramFiles("zz/VirtualDubMod"), "1.5.10.1");
    const QThread* waitWindowThread = nullptr;

    // The callback runs on the calling thread before the function returns, so a wait window can be
    // shown there.
    const QFuture<QString> future = findVirtualDubModInBackground(settings, folders, [&] {
        ++longSearches;
        waitWindowThread = QThread::currentThread();
    });
    EXPECT_EQ(longSearches, 1) << "the wait window comes before the long search";
    const BackgroundRun run = waitForSearch(future);

    EXPECT_EQ(run.found, inProgramFiles("zz/VirtualDubMod"));
    // At least one tick came while the search ran, so the caller's event loop was not blocked.
    EXPECT_GT(run.ticksWhileSearching, 0);
    EXPECT_EQ(waitWindowThread, QThread::currentThread());
    EXPECT_EQ(longSearches, 1);
}

// The stored path is found at once: the future returned is already finished, and the callback is
// not called.
TEST_F(VirtualDubModSearch, AQuickFindNeedsNoBackgroundSearch) {
    const QString stored = dir.filePath("elsewhere/VirtualDubMod");
    writeVersionedProgram(stored, "1.5.10.2");
    ASSERT_TRUE(settings.writeString(key, setting, stored));
    const QFuture<QString> future =
        findVirtualDubModInBackground(settings, folders, [this] { ++longSearches; });
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), stored);
    EXPECT_EQ(longSearches, 0);

    // A stored path that is not usable any more is forgotten before the search goes on.
    QFile::remove(stored);
    // With the stored file removed, the stored path is forgotten and nothing else is found; the
    // callback argument is left out here.
    EXPECT_EQ(waitForSearch(findVirtualDubModInBackground(settings, folders)).found, QString());
    EXPECT_FALSE(settings.valueExists(key, setting));
}

TEST_F(VirtualDubModSearch, AStopRequestEndsTheWalkOfTheTree) {
    writeVersionedProgram(inProgramFiles("a/b/c/VirtualDubMod"), "1.5.10.1");
    const auto accept = [](const QString&) { return true; };
    int asked = 0;
    // The stop test is asked once per folder about to be entered; it turns true on the third call,
    // so the walk returns empty.
    EXPECT_EQ(searchTreeForVirtualDubMod(folders.programFiles, accept, [&] { return ++asked > 2; }),
              QString());
    EXPECT_EQ(asked, 3) << "the root, a, then b is not entered";
    // A stop test that never turns true lets the walk reach a/b/c.
    EXPECT_EQ(searchTreeForVirtualDubMod(folders.programFiles, accept, [] { return false; }),
              inProgramFiles("a/b/c/VirtualDubMod"));
}

} // namespace
} // namespace ombrel
