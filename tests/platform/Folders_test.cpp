/*
 * Tests the folders functions under a temporary HOME, which the fixture sets through
 * ScopedEnvironment for each test. applicationData places Ombrel under an absolute XDG_DATA_HOME,
 * or else under HOME/.local/share, creating it and its parents. The Jobs, Preview and Resizing
 * folders are only named, not created. Videos and pictures come from user-dirs.dirs under
 * XDG_CONFIG_HOME, and findInFolders searches the current folder before the given list.
 * programFolder takes its value from the environment when set, and otherwise from the executable.
 */
#include "platform/Folders.h"

#include "platform/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::ScopedEnvironment;

class FoldersTest : public testing::Test {
protected:
    QString path(const QString& relative) const { return temporary_.filePath(relative); }

    QTemporaryDir temporary_;
    // Declared after temporary_ because members are initialized in declaration order, and path()
    // needs the temporary folder.
    ScopedEnvironment home_{"HOME", path("home").toUtf8()};
};

TEST_F(FoldersTest, CreatesTheApplicationDataFolderAndItsParentOnDemand) {
    // A trailing slash is dropped; an unset, empty or relative XDG_DATA_HOME falls back to
    // HOME/.local/share.
    const struct {
        QByteArray dataHome;
        QString expected;
    } cases[] = {
        {path("data/share").toUtf8(), path("data/share/Ombrel")},
        {path("data/share/").toUtf8(), path("data/share/Ombrel")},
        {QByteArray(), path("home/.local/share/Ombrel")},
        {QByteArray(""), path("home/.local/share/Ombrel")},
        {QByteArray("relative/share"), path("home/.local/share/Ombrel")},
    };
    for (const auto& c : cases) {
        // Cleared before every case, so the existence check proves that applicationData itself
        // created the folder.
        QDir(path("data")).removeRecursively();
        QDir(path("home")).removeRecursively();
        const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_FALSE(QFileInfo::exists(c.expected));
        EXPECT_EQ(folders::applicationData(), c.expected) << c.dataHome.data();
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.dataHome.data();
    }
}

TEST_F(FoldersTest, GivesTheSubFoldersOfTheApplicationDataFolderWithoutCreatingThem) {
    const ScopedEnvironment dataHome("XDG_DATA_HOME", path("data").toUtf8());
    EXPECT_EQ(folders::jobsFolder(), path("data/Ombrel/Jobs"));
    EXPECT_EQ(folders::previewFolder(), path("data/Ombrel/Preview"));
    EXPECT_EQ(folders::resizingFolder(), path("data/Ombrel/Resizing"));
    // data/Ombrel exists after the calls but is empty, so none of the three sub-folders was
    // created.
    EXPECT_TRUE(QFileInfo(path("data/Ombrel")).isDir());
    EXPECT_EQ(QDir(path("data/Ombrel")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(FoldersTest, TakesVideosAndPicturesFromTheUsersXdgFolders) {
    const ScopedEnvironment config("XDG_CONFIG_HOME", path("config").toUtf8());
    QDir().mkpath(path("config"));
    QFile userDirs(path("config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    // $HOME in the file is expanded with the fixture's HOME.
    userDirs.write("XDG_VIDEOS_DIR=\"$HOME/Clips\"\nXDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    userDirs.close();
    EXPECT_EQ(folders::videos(), path("home/Clips"));
    EXPECT_EQ(folders::pictures(), path("home/Photos"));
}

TEST_F(FoldersTest, ListsTheDynamicLinkersFoldersForThisArchitecture) {
    const QString triplet = folders::multiarchTriplet();
    ASSERT_FALSE(triplet.isEmpty());
    // Order matters: /usr/local/lib first, then the two multiarch folders, then the generic ones.
    EXPECT_EQ(folders::systemFolders(), (QStringList{"/usr/local/lib", "/usr/lib/" + triplet,
                                                     "/lib/" + triplet, "/usr/lib", "/lib"}));
    // The C library this program runs on lies in the multiarch folder the triplet names.
    EXPECT_TRUE(QFileInfo::exists("/usr/lib/" + triplet + "/libc.so.6") ||
                QFileInfo::exists("/lib/" + triplet + "/libc.so.6"))
        << triplet.toStdString();
    EXPECT_EQ(folders::programFiles(), "/opt");
}

TEST_F(FoldersTest, FindsAFileInTheCurrentFolderFirstThenInTheGivenFoldersInOrder) {
    for (const char* folder : {"current", "one", "two"}) {
        QDir().mkpath(path(folder));
    }
    const auto touch = [&](const QString& file) {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("two/libthing.so");
    // A folder bearing the library's name in the first searched folder must be passed over, so the
    // search reaches two.
    QDir().mkpath(path("one/libthing.so")); // a folder of that name is not the file
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("current")));
    const QStringList searched{path("one"), path("two"), path("missing")};
    EXPECT_EQ(folders::findInFolders("libthing.so", searched), path("two/libthing.so"));
    // Once the file exists in the current folder, it wins over every listed folder.
    touch("current/libthing.so");
    EXPECT_EQ(folders::findInFolders("libthing.so", searched), path("current/libthing.so"));
    EXPECT_EQ(folders::findInFolders("libother.so", searched), QString());
    // The current folder belongs to the whole process, so it is put back for later tests.
    QDir::setCurrent(previous);

    // The XviD library the codec driver loads is found where the distribution installs it.
    const QString xvid = folders::findInFolders("libxvidcore.so.4", folders::systemFolders());
    EXPECT_TRUE(xvid.endsWith("/libxvidcore.so.4")) << xvid.toStdString();
}

TEST_F(FoldersTest, TakesTheProgramFolderFromTheEnvironmentElseFromTheExecutable) {
    {
        const ScopedEnvironment program("OMBREL_PROGRAM_DIR", path("program").toUtf8());
        EXPECT_EQ(folders::programFolder(), path("program"));
    }
    // An empty value counts as unset, so the executable's folder is used.
    const ScopedEnvironment program("OMBREL_PROGRAM_DIR", QByteArray());
    // Test executables are built into the tests folder of the build tree.
    EXPECT_EQ(folders::programFolder(), QFileInfo(OMBREL_PROGRAM_DIR "/tests").canonicalFilePath());
}

} // namespace
} // namespace ombrel
