/*
 * Checks privateRuntimeFolder against many layouts of XDG_RUNTIME_DIR and of the fallback folder
 * under TMPDIR. Each Setting builds its files inside a fresh temporary root, after which the test
 * points XDG_RUNTIME_DIR and TMPDIR there and calls privateRuntimeFolder once. The Runtime
 * expectation wants the runtime folder back in cleaned form with no reason. Fallback wants
 * <tmp>/ombrel-<uid> as a real folder of mode 0700, and Refused wants an empty result with a
 * reason that names that fallback path.
 */
#include "instance/RuntimeFolder.h"

#include "platform/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::instance {
namespace {

using test::ScopedEnvironment;

// A temporary root holding a candidate runtime folder and the temporary folder (TMPDIR) that
// the fallback goes to.
struct Setting {
    // Serves both as the gtest case name, through the naming lambda at the end of the suite, and
    // as the printed parameter.
    const char* name;
    // Prepares the root; returns the value of XDG_RUNTIME_DIR (none given or null: unset).
    std::function<QByteArray(const QString& root)> runtime;
    // Prepares <root>/tmp/ombrel-<uid> before the call when given.
    std::function<void(const QString& fallback)> fallback;
    // Picks which block of checks the switch in the test runs.
    enum Expect { Runtime, Fallback, Refused } expect;
};

// Lets gtest print a failing parameter by its name instead of dumping the raw struct bytes.
void PrintTo(const Setting& c, std::ostream* os) {
    *os << c.name;
}

// The mode is set by chmod after mkpath, so the result does not depend on the umask; the results
// of both calls are not checked.
QString makeFolder(const QString& path, mode_t mode) {
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// Uses lstat, so a link reports its own mode rather than its target's, and keeps only the
// permission bits: a folder with st_mode 040700 gives 0700.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class PrivateRuntimeFolder : public ::testing::TestWithParam<Setting> {};

TEST_P(PrivateRuntimeFolder, IsOnlyAFolderNoOtherUserCanReach) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString tmp = makeFolder(root.filePath("tmp"), 0700);
    // The fallback name carries the effective uid: with uid 1000 it is <root>/tmp/ombrel-1000.
    const QString fallback = tmp + QStringLiteral("/ombrel-%1").arg(geteuid());
    // A Setting without a runtime function yields a null array, which leaves XDG_RUNTIME_DIR
    // unset, as the Setting field's comment describes.
    const QByteArray runtime =
        GetParam().runtime ? GetParam().runtime(root.path()) : QByteArray(); // unset
    // The fallback is prepared before the environment is changed and before the call, so
    // privateRuntimeFolder sees the finished layout.
    if (GetParam().fallback) {
        GetParam().fallback(fallback);
    }
    ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime);
    ScopedEnvironment tmpDir("TMPDIR", QFile::encodeName(tmp));

    QString whyNot;
    const QString folder = privateRuntimeFolder(&whyNot);
    switch (GetParam().expect) {
    case Setting::Runtime:
        // Compared after cleanPath: the link case passes "<root>/link/" and expects "<root>/link",
        // so the trailing slash is dropped but the link is not resolved to run.
        EXPECT_EQ(folder, QDir::cleanPath(QFile::decodeName(runtime)));
        EXPECT_TRUE(whyNot.isEmpty());
        break;
    case Setting::Fallback:
        EXPECT_EQ(folder, fallback);
        // The fallback must exist as a real folder, not through a link, and be closed to everyone
        // but the owner.
        EXPECT_TRUE(QFileInfo(fallback).isDir());
        EXPECT_FALSE(QFileInfo(fallback).isSymLink());
        EXPECT_EQ(modeOf(fallback), 0700u);
        break;
    case Setting::Refused:
        EXPECT_TRUE(folder.isEmpty()) << folder.toStdString();
        // The reason has to name the fallback path it rejected.
        EXPECT_TRUE(whyNot.contains(fallback)) << whyNot.toStdString();
        break;
    }
}

// A runtime folder only its owner can reach, which privateRuntimeFolder accepts as is.
QByteArray privateFolder(const QString& root) {
    return QFile::encodeName(makeFolder(root + "/run", 0700));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PrivateRuntimeFolder,
    ::testing::Values(
        Setting{"RuntimeFolderOfOurs", privateFolder, {}, Setting::Runtime},
        Setting{"RuntimeFolderThroughALink",
                [](const QString& root) {
                    privateFolder(root);
                    // A link to a private folder is accepted as XDG_RUNTIME_DIR, unlike a link at
                    // the fallback path, which is refused below.
                    QFile::link(root + "/run", root + "/link");
                    return QFile::encodeName(root + "/link/");
                },
                {},
                Setting::Runtime},
        Setting{
            "RuntimeFolderOthersMayEnter",
            [](const QString& root) { return QFile::encodeName(makeFolder(root + "/run", 0755)); },
            {},
            Setting::Fallback},
        Setting{
            "RuntimeFolderOthersMayWrite",
            [](const QString& root) { return QFile::encodeName(makeFolder(root + "/run", 0770)); },
            {},
            Setting::Fallback},
        Setting{
            "RuntimeNotSet", [](const QString&) { return QByteArray(); }, {}, Setting::Fallback},
        Setting{
            "RuntimeEmpty", [](const QString&) { return QByteArray(""); }, {}, Setting::Fallback},
        Setting{"RuntimeRelative",
                [](const QString&) { return QByteArray("run"); },
                {},
                Setting::Fallback},
        Setting{"RuntimeMissing",
                [](const QString& root) { return QFile::encodeName(root + "/none"); },
                {},
                Setting::Fallback},
        Setting{"RuntimeIsAFile",
                [](const QString& root) {
                    QFile file(root + "/file");
                    file.open(QIODevice::WriteOnly);
                    // Owner-only permissions do not help: a plain file is not a folder, so the
                    // call falls back.
                    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    return QFile::encodeName(file.fileName());
                },
                {},
                Setting::Fallback},
        Setting{"FallbackAlreadyOurs",
                {},
                [](const QString& f) { makeFolder(f, 0700); },
                Setting::Fallback},
        Setting{"FallbackOthersMayEnter",
                {},
                [](const QString& f) { makeFolder(f, 0755); },
                Setting::Refused},
        Setting{"FallbackIsALinkToAFolderOfOurs",
                {},
                [](const QString& f) { QFile::link(makeFolder(f + "-real", 0700), f); },
                Setting::Refused},
        Setting{"FallbackIsAFile",
                {},
                [](const QString& f) {
                    // A plain file already sitting at the fallback path makes the call refuse
                    // rather than fall back further.
                    QFile file(f);
                    file.open(QIODevice::WriteOnly);
                },
                Setting::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::instance
