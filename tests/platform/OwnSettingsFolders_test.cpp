/*
 * Tests that OMBREL_USER_CONFIG_DIR and OMBREL_DATA_DIR move the user's registry file and the
 * application data folder for a run. The fixture points HOME, both XDG folders and
 * OMBREL_SYSTEM_CONFIG_DIR into a temporary folder, so every fallback is a known path under it.
 * Unset, empty or relative values fall back to the XDG-based locations, and a trailing slash is
 * dropped.
 */
#include "platform/Folders.h"
#include "registry/Registry.h"
#include "platform/ScopedEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::ScopedEnvironment;

// A run that keeps its settings apart from the user's names its own folders in
// OMBREL_USER_CONFIG_DIR and OMBREL_DATA_DIR; anything but an absolute path leaves the user's.
class OwnSettingsFolders : public testing::Test {
protected:
    QString path(const QString& relative) const { return temporary_.filePath(relative); }

    QTemporaryDir temporary_;
    ScopedEnvironment home_{"HOME", path("home").toUtf8()};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", path("config").toUtf8()};
    ScopedEnvironment data_{"XDG_DATA_HOME", path("data").toUtf8()};
    // Gives the LocalMachine file a known place, so the test can check that the run's own folder
    // does not move it.
    ScopedEnvironment system_{"OMBREL_SYSTEM_CONFIG_DIR", path("etc").toUtf8()};
};

TEST_F(OwnSettingsFolders, TheUsersRegistryFileIsTheOneInTheFolderOfTheRunWhenItNamesOne) {
    const struct {
        QByteArray ownFolder;
        QString expected;
    } cases[] = {
        {path("run/config").toUtf8(), path("run/config/HKEY_CURRENT_USER.reg")},
        {path("run/config/").toUtf8(), path("run/config/HKEY_CURRENT_USER.reg")},
        {QByteArray(), path("config/Ombrel/HKEY_CURRENT_USER.reg")},
        {QByteArray(""), path("config/Ombrel/HKEY_CURRENT_USER.reg")},
        {QByteArray("run/config"), path("config/Ombrel/HKEY_CURRENT_USER.reg")},
    };
    for (const auto& c : cases) {
        const ScopedEnvironment own("OMBREL_USER_CONFIG_DIR", c.ownFolder);
        // Compared after cleanPath, so the trailing-slash case only has to name the same file, not
        // spell it the same way.
        EXPECT_EQ(QDir::cleanPath(Registry::defaultFilePath(RegistryRoot::CurrentUser)), c.expected)
            << c.ownFolder.data();
        // A Registry built without a path uses that same default file.
        EXPECT_EQ(Registry(RegistryRoot::CurrentUser).filePath(),
                  Registry::defaultFilePath(RegistryRoot::CurrentUser));
        // The machine's settings are read-only and shared: a run has no copy of them.
        EXPECT_EQ(Registry::defaultFilePath(RegistryRoot::LocalMachine),
                  path("etc/HKEY_LOCAL_MACHINE.reg"));
    }
}

TEST_F(OwnSettingsFolders, TheApplicationDataIsTheFolderOfTheRunWhenItNamesOne) {
    const struct {
        QByteArray ownFolder;
        QString expected;
    } cases[] = {
        {path("run/data").toUtf8(), path("run/data")},
        {path("run/data/").toUtf8(), path("run/data")},
        {QByteArray(), path("data/Ombrel")},
        {QByteArray(""), path("data/Ombrel")},
        {QByteArray("run/data"), path("data/Ombrel")},
    };
    for (const auto& c : cases) {
        // Both candidate folders are removed first, so the isDir check proves that applicationData
        // created the chosen one.
        QDir(path("run")).removeRecursively();
        QDir(path("data")).removeRecursively();
        const ScopedEnvironment own("OMBREL_DATA_DIR", c.ownFolder);
        EXPECT_EQ(folders::applicationData(), c.expected) << c.ownFolder.data();
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.ownFolder.data();
        // The sub-folders follow whichever folder applicationData chose.
        EXPECT_EQ(folders::jobsFolder(), c.expected + "/Jobs");
        EXPECT_EQ(folders::previewFolder(), c.expected + "/Preview");
        EXPECT_EQ(folders::resizingFolder(), c.expected + "/Resizing");
    }
}

} // namespace
} // namespace ombrel
