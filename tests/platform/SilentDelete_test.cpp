/*
 * Builds trees in a temporary folder and checks that silentDelete removes a path completely
 * without following symbolic links, and returns the entries it could not delete. The trees include
 * hidden, read-only and non-UTF-8 files, a fifo, and absolute, relative, dangling and looping
 * links. The fixture records every file it makes immutable and every folder it makes read-only,
 * and TearDown undoes these. TearDown runs before the members are destroyed, so QTemporaryDir can
 * then remove everything.
 */
#include "platform/SilentDelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {
namespace {

class SilentDeleteTest : public testing::Test {
protected:
    void TearDown() override {
        for (const QString& path : immutable) {
            setImmutable(path, false);
        }
        for (const QString& path : readOnlyFolders) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString path(const QString& relative) const { return base.filePath(relative); }

    void makeFolder(const QString& relative) const {
        ASSERT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString();
    }

    void makeFile(const QString& relative, const QByteArray& bytes = "x") const {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(bytes);
    }

    void makeLink(const QString& target, const QString& relative) const {
        // The target is stored as given, so a relative target is resolved from the link's own
        // folder.
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(path(relative)).constData()),
                  0)
            << relative.toStdString();
    }

    bool exists(const QString& relative) const {
        struct stat status;
        // lstat looks at the entry itself, so a link counts as existing even when it dangles.
        return lstat(QFile::encodeName(path(relative)).constData(), &status) == 0;
    }

    static bool setImmutable(const QString& path, bool on) {
        const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        // The flags are read and then written back, so that only the immutable bit changes. The
        // result is false if the file cannot be opened or the file system refuses either ioctl.
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    // An entry that cannot be deleted: for an ordinary user a file in a read-only folder; root
    // ignores that, so for root the file gets the file system's immutable flag (a file system
    // without it cannot show this case to root).
    bool makeUndeletable(const QString& relative, QString* reasonToSkip) {
        if (geteuid() != 0) {
            // Without write permission on a folder, the entries inside it cannot be removed. The
            // folder is recorded before the change, so TearDown restores it even if the change
            // fails.
            const QString folder = QFileInfo(path(relative)).path();
            readOnlyFolders << folder;
            return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        if (!setImmutable(path(relative), true)) {
            *reasonToSkip = "running as root on a file system without the immutable flag, "
                            "so no entry can be made undeletable";
            return false;
        }
        immutable << path(relative);
        return true;
    }

    QTemporaryDir temporary;
    QDir base{temporary.path()};
    QStringList immutable;
    QStringList readOnlyFolders;
};

TEST_F(SilentDeleteTest, DeletesTheWholeTreeButNothingALinkPointsTo) {
    makeFolder("outside/inner");
    makeFile("outside/keep.txt");
    makeFile("outside/inner/keep-too.txt");
    makeFolder("target/sub/deeper");
    makeFolder("target/sub/empty");
    makeFile("target/a.txt");
    makeFile("target/.hidden");
    makeFile("target/sub/deeper/file.bin", QByteArray(100000, 'z'));
    makeFile("target/read-only.txt");
    // A read-only file can still be deleted, because deleting it depends on the rights of its
    // folder.
    QFile::setPermissions(path("target/read-only.txt"), QFile::ReadOwner);
    makeFile(QFile::decodeName("target/name-\xff\xfe-not-utf8"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("target/fifo")).constData(), 0600), 0);
    // If any of these links were followed, the deletion would reach "outside" or loop back into
    // "target"; the files kept in "outside" show that neither happens.
    makeLink(path("outside"), "target/link-to-outside");
    makeLink("../../outside", "target/sub/relative-link-to-outside");
    makeLink(path("outside/keep.txt"), "target/link-to-file");
    makeLink("nowhere", "target/dangling");
    makeLink("..", "target/sub/loop");

    // An empty list of failures means the whole path was removed.
    EXPECT_TRUE(silentDelete(path("target")).isEmpty());

    EXPECT_FALSE(exists("target"));
    EXPECT_TRUE(exists("outside/keep.txt"));
    EXPECT_TRUE(exists("outside/inner/keep-too.txt"));
}

TEST_F(SilentDeleteTest, DeletesALinkOrAFileGivenAsThePathItself) {
    makeFolder("outside");
    makeFile("outside/keep.txt");
    makeLink(path("outside"), "link");
    makeFile("file.txt");
    makeFolder("folder/sub");

    EXPECT_TRUE(silentDelete(path("link")).isEmpty());
    EXPECT_TRUE(silentDelete(path("file.txt")).isEmpty());
    // A trailing slash and a path that does not exist are both accepted without any failure.
    EXPECT_TRUE(silentDelete(path("folder") + "/").isEmpty());
    EXPECT_TRUE(silentDelete(path("missing")).isEmpty());

    EXPECT_FALSE(exists("link"));
    EXPECT_TRUE(exists("outside/keep.txt"));
    EXPECT_FALSE(exists("file.txt"));
    EXPECT_FALSE(exists("folder"));
}

TEST_F(SilentDeleteTest, GoesOnPastAnEntryItCannotDeleteAndReportsIt) {
    makeFolder("target/first");
    makeFolder("target/stuck/inner");
    makeFolder("target/stuck/cage");
    makeFolder("target/last");
    makeFile("target/first/a.txt");
    makeFile("target/stuck/before.txt");
    makeFile("target/stuck/cage/locked.txt");
    makeFile("target/stuck/inner/after.txt");
    makeFile("target/last/z.txt");
    QString reasonToSkip;
    // The file to lock sits in its own folder "cage", so for an ordinary user only that folder is
    // made read-only.
    if (!makeUndeletable("target/stuck/cage/locked.txt", &reasonToSkip)) {
        ASSERT_FALSE(reasonToSkip.isEmpty());
        GTEST_SKIP() << reasonToSkip.toStdString();
    }

    // Entries are visited in the order first, stuck, last, so the deletion of "last" shows that
    // the walk went on past the failure.
    const QList<DeleteFailure> failures = silentDelete(path("target"));

    // The folders left full because of it are not reported again.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, path("target/stuck/cage/locked.txt"));
    EXPECT_FALSE(failures[0].reason.isEmpty());
    EXPECT_TRUE(exists("target/stuck/cage/locked.txt"));
    EXPECT_FALSE(exists("target/stuck/before.txt"));
    EXPECT_FALSE(exists("target/stuck/inner"));
    EXPECT_FALSE(exists("target/first"));
    EXPECT_FALSE(exists("target/last"));
}

} // namespace
} // namespace ombrel
