/*
 * Checks how the Xvid version is found: from a release-notes line, from the library's packed
 * version number, and through detectXvid over search folders, with a folder that may hold
 * releasenotes.txt. It also checks loading when the library is absent, and the order of search
 * folders, including the OMBREL_XVID_LIBRARY_PATH override. The installed-library tests expect
 * libxvidcore.so.4 at version 1.3.7 in the default folders.
 */
#include "xvid/XvidLibrary.h"
#include "xvid/XvidVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xvid.h>

namespace ombrel {
namespace {

// A line that names both a final and a beta release gives beta. Without a dash after the number,
// the number comes out empty; without the "XviD-" form, the whole result is empty.
TEST(XvidVersion, ReadsTheReleaseFromAReleaseNotesLine) {
    const struct {
        const char* line;
        const char* version;
    } cases[] = {
        {"XviD-1.1.2-_Final Release_", "1.1.2 final"},
        {"XviD-1.1.0-_Beta Release_", "1.1.0 beta"},
        {"XviD-1.2.-_Alpha Release_", "1.2. alpha"},
        {"XviD-1.0.3-_Final Release_ (and _Beta Release_)", "1.0.3 beta"},
        {"XviD-1.3.0-Release", "1.3.0"},
        {"XviD-1.1.2 _Final Release_", " final"},
        {"release notes", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xvidVersionFromReleaseNotesLine(c.line), c.version) << c.line;
    }
}

TEST(XvidVersion, NamesTheLibrarysVersionAsAFinalRelease) {
    // The second case shows that parts of two digits are printed in full.
    EXPECT_EQ(xvidVersionText(XVID_MAKE_VERSION(1, 3, 7)), "1.3.7 final");
    EXPECT_EQ(xvidVersionText(XVID_MAKE_VERSION(1, 10, 0)), "1.10.0 final");
}

TEST(XvidVersion, ReportsTheInstalledLibraryAndPrefersItsReleaseNotes) {
    QTemporaryDir xvidFolder;
    const XvidDetection detected =
        detectXvid(XvidLibrary::defaultSearchFolders(), xvidFolder.path());
    ASSERT_TRUE(detected.found) << detected.problem.toStdString();
    EXPECT_EQ(detected.versionText, "1.3.7 final");
    EXPECT_TRUE(detected.libraryPath.endsWith("/libxvidcore.so.4"));
    QString error;
    const auto library = XvidLibrary::loadDefault(&error);
    ASSERT_TRUE(library) << error.toStdString();
    EXPECT_GE(library->detectedThreads(), 1);
    // No helper thread may be asked for that would leave decoding without a processor.
    EXPECT_LT(library->defaultThreads(), library->detectedThreads());
    EXPECT_NE(library->defaultThreads(), 1);

    QFile notes(xvidFolder.filePath("releasenotes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Only the first line carries the version; the CRLF endings must not end up in it.
    notes.write("XviD-1.1.2-_Final Release_\r\n\r\nChanges since 1.1.0\r\n");
    notes.close();
    EXPECT_EQ(detectXvid(XvidLibrary::defaultSearchFolders(), xvidFolder.path()).versionText,
              "1.1.2 final");
}

TEST(XvidVersion, ReportsXvidAsMissingWhereTheLibraryIsAbsent) {
    QTemporaryDir emptyFolder;
    // The same empty folder serves both as the only library folder and as the release-notes
    // folder.
    const XvidDetection detected = detectXvid({emptyFolder.path()}, emptyFolder.path());
    EXPECT_FALSE(detected.found);
    EXPECT_TRUE(detected.versionText.isEmpty());
    EXPECT_TRUE(detected.problem.contains("libxvidcore.so.4 was not found"))
        << detected.problem.toStdString();

    QString error;
    EXPECT_FALSE(XvidLibrary::load({emptyFolder.path()}, &error));
}

TEST(XvidVersion, LooksInTheCurrentFolderFirstUnlessTheFoldersAreGiven) {
    const QStringList folders = XvidLibrary::defaultSearchFolders();
    ASSERT_FALSE(folders.isEmpty());
    // The current folder is searched before the system folders.
    EXPECT_EQ(folders.first(), QDir::currentPath());
    EXPECT_TRUE(folders.contains("/usr/lib"));

    // The variable is split on colons and replaces the default folders entirely, so loading fails
    // until it is unset.
    qputenv("OMBREL_XVID_LIBRARY_PATH", "/nowhere:/elsewhere");
    EXPECT_EQ(XvidLibrary::defaultSearchFolders(), QStringList({"/nowhere", "/elsewhere"}));
    QString error;
    EXPECT_FALSE(XvidLibrary::loadDefault(&error));
    qunsetenv("OMBREL_XVID_LIBRARY_PATH");
    EXPECT_TRUE(XvidLibrary::loadDefault(&error)) << error.toStdString();
}

} // namespace
} // namespace ombrel
