/*
 * Tests that a PrivateSettings object, while it lives, points the registry and the application
 * folders at a private folder of its own run, seeded with a copy of the user's settings, and that
 * destroying it removes that folder and puts the environment back as it was. The fixture gives
 * each test a user of its own. Its ScopedEnvironment members point HOME and the XDG folders into a
 * temporary folder and restore every variable after the test. Further tests cover the removal of
 * folders left by ended runs, the choice of the base folder, a run started inside another, and the
 * failure when the base folder cannot be made.
 */
#include "cli/PrivateSettings.h"

#include "pipeline/QtPrinting.h"
#include "platform/Folders.h"
#include "platform/ScopedEnvironment.h"
#include "registry/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace ombrel::cli {
namespace {

using test::ScopedEnvironment;

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// alike.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sort makes comparisons independent of the order the file system lists entries in; System
// keeps entries counted that are neither plain files nor folders.
QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    names.sort();
    return names;
}

// A process id that cannot belong to a running process: above the kernel's limit.
qint64 endedProcessId() {
    // Falls back to a fixed value when pid_max cannot be read or is not a number.
    bool ok = false;
    const qint64 limit =
        readAll(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong(&ok);
    return ok ? limit + 1 : 4194305;
}

// A user with a home, configuration, data and runtime folder of the test's own.
class PrivateSettingsTest : public testing::Test {
protected:
    // Every folder of the test's user lives inside the temporary root.
    QString path(const QString& relative) const { return root_.filePath(relative); }
    // The file the registry uses for the current user while XDG_CONFIG_HOME points at config,
    // which the first test checks through Registry::defaultFilePath.
    QString userFile() const { return path("config/Ombrel/HKEY_CURRENT_USER.reg"); }
    // The folder that holds the runs' private folders while the runtime folder is usable.
    QString base() const { return path("runtime/ombrel-cli"); }

    // The runtime folder is made owner-only, as the XDG standard asks of a runtime folder; the
    // tests build the base folder inside it.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(path("runtime")));
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Declared before the ScopedEnvironment members, because members are built in declaration
    // order and their values call path(), which needs root_ already made.
    QTemporaryDir root_;
    ScopedEnvironment home_{"HOME", path("home").toUtf8()};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", path("config").toUtf8()};
    ScopedEnvironment data_{"XDG_DATA_HOME", path("data").toUtf8()};
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", path("runtime").toUtf8()};
    ScopedEnvironment cache_{"XDG_CACHE_HOME", path("cache").toUtf8()};
    // Held so both variables are restored after each test, whatever PrivateSettings or the test
    // sets them to.
    ScopedEnvironment ownConfig_{"OMBREL_USER_CONFIG_DIR", QByteArray()};
    ScopedEnvironment ownData_{"OMBREL_DATA_DIR", QByteArray()};
};

// The Registry lives in its own scope, so it has ended before the user's file is read; stored is
// then the reference for every later check, byte for byte.
TEST_F(PrivateSettingsTest, WorksOnACopyOfTheUsersSettingsAndLeavesThemAsTheyWere) {
    {
        Registry user(RegistryRoot::CurrentUser);
        ASSERT_TRUE(user.writeString("Software\\Ombrel", "VirtualDubMod path", "/opt/vdm/vdm"));
        ASSERT_TRUE(user.writeDWord("Software\\Ombrel\\Cropping", "CropLeft", 8));
    }
    const QByteArray stored = readAll(userFile());
    ASSERT_FALSE(stored.isEmpty());
    // The user's Jobs folder exists, so the check that a job written during the run lands
    // elsewhere means something.
    ASSERT_TRUE(QDir().mkpath(path("data/Ombrel/Jobs")));

    QString privateFolder;
    {
        PrivateSettings settings;
        ASSERT_TRUE(settings.isValid()) << settings.errorString().toStdString();
        privateFolder = settings.path();
        // The folder sits directly under the base folder, its name starts with this process's id
        // and a dash, and group and others may neither read nor write it.
        EXPECT_EQ(QFileInfo(privateFolder).path(), base());
        EXPECT_TRUE(QFileInfo(privateFolder)
                        .fileName()
                        .startsWith(QString::number(QCoreApplication::applicationPid()) + '-'));
        EXPECT_EQ(QFileInfo(privateFolder).permissions() &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());

        // While the object lives, both variables name its folders, and the registry and the
        // folders functions follow them to the copy.
        const QString copy = settings.configFolder() + "/HKEY_CURRENT_USER.reg";
        EXPECT_EQ(readAll(copy), stored);
        EXPECT_EQ(qgetenv("OMBREL_USER_CONFIG_DIR"), settings.configFolder().toUtf8());
        EXPECT_EQ(qgetenv("OMBREL_DATA_DIR"), settings.dataFolder().toUtf8());
        EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::CurrentUser), copy);
        EXPECT_EQ(folders::applicationData(), settings.dataFolder());
        EXPECT_EQ(folders::jobsFolder(), settings.dataFolder() + "/Jobs");

        // What the run reads starts from the user's settings; what it writes stays in the copy.
        Registry run(RegistryRoot::CurrentUser);
        EXPECT_EQ(run.readString("Software\\Ombrel", "VirtualDubMod path", QString()),
                  "/opt/vdm/vdm");
        // Deleting one key and writing another must change only the copy: the user's file and Jobs
        // folder are checked unchanged right after.
        ASSERT_TRUE(run.deleteKey("Software\\Ombrel\\Cropping"));
        ASSERT_TRUE(run.writeDWord("Software\\Ombrel\\Resizing", "Width", 320));
        ASSERT_TRUE(QDir().mkpath(folders::jobsFolder()));
        ASSERT_TRUE(QFile(folders::jobsFolder() + "/film.job").open(QIODevice::WriteOnly));
        EXPECT_EQ(readAll(userFile()), stored);
        EXPECT_EQ(entries(path("data/Ombrel/Jobs")), QStringList());
    }
    // After destruction the folder is gone, the two variables are unset again, the registry points
    // back at the user's file, and no other file was left in config/Ombrel.
    EXPECT_FALSE(QFileInfo::exists(privateFolder));
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMBREL_USER_CONFIG_DIR"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMBREL_DATA_DIR"));
    EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::CurrentUser), userFile());
    EXPECT_EQ(readAll(userFile()), stored);
    EXPECT_EQ(entries(path("config/Ombrel")), QStringList{"HKEY_CURRENT_USER.reg"});
}

// With no user file the copy starts empty; a write creates the file in the copy, and afterwards
// neither the user's config nor data folder exists.
TEST_F(PrivateSettingsTest, StartsFromNothingWhenTheUserHasNoSettingsAndCreatesNoneForThem) {
    {
        PrivateSettings settings;
        ASSERT_TRUE(settings.isValid()) << settings.errorString().toStdString();
        EXPECT_EQ(entries(settings.configFolder()), QStringList());
        Registry run(RegistryRoot::CurrentUser);
        EXPECT_FALSE(run.keyExists("Software\\Ombrel"));
        ASSERT_TRUE(run.writeString("Software\\Ombrel", "Initial Save directory", "/films/"));
        EXPECT_TRUE(QFileInfo::exists(settings.configFolder() + "/HKEY_CURRENT_USER.reg"));
    }
    EXPECT_FALSE(QFileInfo::exists(path("config")));
    EXPECT_FALSE(QFileInfo::exists(path("data")));
}

// A run started from inside another (a bench that already keeps its own settings) copies the
// settings it was given and hands the same ones back.
TEST_F(PrivateSettingsTest, CopiesTheSettingsItWasPointedAtAndPutsThePointerBack) {
    // outer plays the settings folder of an enclosing run; the Registry is given that file
    // explicitly, so the write does not depend on the variables set after it.
    const QString outer = path("outer");
    {
        Registry given(RegistryRoot::CurrentUser, outer + "/HKEY_CURRENT_USER.reg");
        ASSERT_TRUE(given.writeDWord("Software\\Ombrel", "Priority", 2));
    }
    // Set after the fixture's members, so these values are what the test restores first;
    // PrivateSettings must copy from outer and, when it ends, put both values back rather than
    // unset them.
    const ScopedEnvironment ownConfig("OMBREL_USER_CONFIG_DIR", outer.toUtf8());
    const ScopedEnvironment ownData("OMBREL_DATA_DIR", path("outer-data").toUtf8());
    {
        PrivateSettings settings;
        ASSERT_TRUE(settings.isValid()) << settings.errorString().toStdString();
        EXPECT_EQ(Registry(RegistryRoot::CurrentUser).readDWord("Software\\Ombrel", "Priority"),
                  2u);
        EXPECT_NE(Registry::defaultFilePath(RegistryRoot::CurrentUser),
                  outer + "/HKEY_CURRENT_USER.reg");
    }
    EXPECT_EQ(qgetenv("OMBREL_USER_CONFIG_DIR"), outer.toUtf8());
    EXPECT_EQ(qgetenv("OMBREL_DATA_DIR"), path("outer-data").toUtf8());
}

// Each row gives a folder name, whether it has a .lock file, whether that lock is held, and
// whether the folder must survive. An ended id with no lock or an unheld lock is removed; a held
// lock or a running id keeps it. notes and ended-short do not match the pattern, since short has
// five characters, not six, so both stay.
TEST_F(PrivateSettingsTest, RemovesOnlyTheFoldersOfRunsThatNoLongerExist) {
    const QString ended = QString::number(endedProcessId());
    const QString running = QString::number(QCoreApplication::applicationPid());
    // A run's folder: its process id, a dash and six letters or digits.
    const struct {
        QString name;
        bool lockFile;
        bool locked;
        bool kept;
    } folders[] = {
        {ended + "-a1B2c3", false, false, false},
        {ended + "-unlock", true, false, false},
        // A run whose process id means nothing here still holds its lock.
        {ended + "-locked", true, true, true},
        {running + "-d4E5f6", true, false, true},
        {running + "-nolock", false, false, true},
        {"notes", false, false, true},
        {ended + "-short", false, false, true},
    };
    // The descriptors stay open so their locks are held while PrivateSettings is built; closing
    // them releases the locks.
    std::vector<int> heldLocks;
    for (const auto& folder : folders) {
        const QString path = base() + '/' + folder.name;
        ASSERT_TRUE(QDir().mkpath(path + "/config"));
        if (folder.lockFile) {
            // 0600 makes the lock file owner-only, and O_CLOEXEC keeps the descriptor out of any
            // child process.
            const int fd = ::open(QFile::encodeName(path + "/.lock").constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            if (folder.locked) {
                // LOCK_NB makes a lock that cannot be taken fail the test at once rather than
                // block it.
                ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
                heldLocks.push_back(fd);
            } else {
                ::close(fd);
            }
        }
    }
    // A link that looks like a run's folder is never followed.
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    ASSERT_TRUE(QFile(path("elsewhere/keep")).open(QIODevice::WriteOnly));
    // A link named like an ended run's folder points at a folder outside the base; both the link
    // and the file behind it must remain.
    ASSERT_TRUE(QFile::link(path("elsewhere"), base() + '/' + ended + "-link00"));

    QString privateFolder;
    {
        PrivateSettings settings;
        ASSERT_TRUE(settings.isValid()) << settings.errorString().toStdString();
        privateFolder = QFileInfo(settings.path()).fileName();
        // Expected: the link, the run's own folder and each row marked kept, sorted as entries()
        // sorts.
        QStringList expected{ended + "-link00", privateFolder};
        for (const auto& folder : folders) {
            if (folder.kept) {
                expected << folder.name;
            }
        }
        expected.sort();
        EXPECT_EQ(entries(base()), expected);
        // Its own folder is locked as long as it lives.
        const int fd =
            ::open(QFile::encodeName(settings.path() + "/.lock").constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }
    for (const int fd : heldLocks) {
        ::close(fd);
    }
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/keep")));
    // The run's own folder is removed when the object ends.
    EXPECT_FALSE(entries(base()).contains(privateFolder));
}

// The runtime folder is used when it names an existing absolute folder; otherwise the cache
// folder, and when that is not an absolute path, .cache under HOME. For example a relative runtime
// value of "runtime" gives cache/ombrel-cli.
TEST_F(PrivateSettingsTest, KeepsItsFoldersInTheRuntimeFolderElseInTheCache) {
    const struct {
        QByteArray runtime;
        QByteArray cache;
        QString expected;
    } cases[] = {
        {path("runtime").toUtf8(), path("cache").toUtf8(), path("runtime/ombrel-cli")},
        {QByteArray(), path("cache").toUtf8(), path("cache/ombrel-cli")},
        {QByteArray("runtime"), path("cache").toUtf8(), path("cache/ombrel-cli")},
        {path("no-such-folder").toUtf8(), path("cache").toUtf8(), path("cache/ombrel-cli")},
        {QByteArray(), QByteArray(), path("home/.cache/ombrel-cli")},
        {QByteArray(), QByteArray("cache"), path("home/.cache/ombrel-cli")},
    };
    for (const auto& c : cases) {
        // Built inside the loop, so each case's values are restored before the next case sets its
        // own.
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        const ScopedEnvironment cache("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(PrivateSettings::baseFolder(), c.expected)
            << c.runtime.data() << " / " << c.cache.data();
    }
}

// A file at the base path makes the folder impossible to create; the object must report it by path
// and leave both variables unset.
TEST_F(PrivateSettingsTest, ReportsAFolderItCannotMakeAndChangesNothing) {
    // A file stands where the folder of the runs' folders would go.
    ASSERT_TRUE(QFile(base()).open(QIODevice::WriteOnly));
    PrivateSettings settings;
    EXPECT_FALSE(settings.isValid());
    EXPECT_TRUE(settings.errorString().contains(base())) << settings.errorString().toStdString();
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMBREL_USER_CONFIG_DIR"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMBREL_DATA_DIR"));
}

} // namespace
} // namespace ombrel::cli
