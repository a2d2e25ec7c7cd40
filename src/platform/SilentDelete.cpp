/*
 * Deletes a path and everything beneath it with the POSIX *at calls, opening each folder by
 * descriptor and naming its entries relative to it. silentDelete refuses "/", trims trailing
 * slashes and uses lstat to learn the starting device, then hands the path to
 * TreeDelete::deleteEntry, which recurses through deleteContents. Each failure goes into the
 * failures list and the walk goes on, so the caller gets every entry that was left behind.
 */
#include "platform/SilentDelete.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {
namespace {

// Works on names relative to open folders (the *at calls), so a folder swapped for a link
// while we work cannot lead the delete anywhere else.
class TreeDelete {
public:
    QList<DeleteFailure> failures;

    // Returns false when the entry is still there.
    bool deleteEntry(int parentFd, const QByteArray& name, const QByteArray& path, dev_t device) {
        struct stat status;
        // AT_SYMLINK_NOFOLLOW makes a link report itself, so a link to a folder is unlinked below
        // instead of being entered.
        if (fstatat(parentFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that is already gone counts as deleted, so a delete running at the same
            // time is not an error.
            if (errno == ENOENT) {
                return true;
            }
            return fail(path, errno);
        }
        if (!S_ISDIR(status.st_mode)) {
            if (unlinkat(parentFd, name.constData(), 0) != 0 && errno != ENOENT) {
                return fail(path, errno);
            }
            return true;
        }
        // Every recursive call passes down the device of the starting path unchanged, so a folder
        // on any other device is reported and left in place.
        if (status.st_dev != device) {
            return fail(path, QStringLiteral("Another file system is mounted here"));
        }
        // O_NOFOLLOW refuses a link swapped in after fstatat, so the open fails instead of
        // entering the link's target.
        const int folderFd =
            openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderFd < 0) {
            return fail(path, errno);
        }
        const bool emptied = deleteContents(folderFd, path, device);
        close(folderFd);
        // A folder that still holds an entry which failed makes this removal fail with ENOTEMPTY.
        if (unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            // A folder left full because of an entry already reported needs no second line.
            return emptied ? fail(path, errno) : false;
        }
        return true;
    }

private:
    bool deleteContents(int folderFd, const QByteArray& path, dev_t device) {
        const std::optional<QByteArrayList> names = listNames(folderFd);
        if (!names) {
            return fail(path, errno);
        }
        bool all = true;
        for (const QByteArray& name : *names) {
            // deleteEntry is evaluated first so that every entry is tried even after one fails;
            // "&& all" keeps the earlier failure.
            all = deleteEntry(folderFd, name, path + '/' + name, device) && all;
        }
        return all;
    }

    // All names first, then the deletes: a folder changing under readdir may skip entries.
    static std::optional<QByteArrayList> listNames(int folderFd) {
        // closedir closes the descriptor that fdopendir was given, so it gets a duplicate and
        // folderFd stays open for the unlinkat calls made on it afterwards.
        const int listFd = dup(folderFd);
        if (listFd < 0) {
            return std::nullopt;
        }
        DIR* folder = fdopendir(listFd);
        if (!folder) {
            // errno is saved across close so that the caller's fail(path, errno) reports the
            // fdopendir error.
            const int error = errno;
            close(listFd);
            errno = error;
            return std::nullopt;
        }
        QByteArrayList names;
        int error = 0;
        for (;;) {
            // readdir returns null both at the end and on an error; only an errno that was cleared
            // first and is now non-zero tells the two apart.
            errno = 0;
            const dirent* entry = readdir(folder);
            if (!entry) {
                error = errno;
                break;
            }
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") {
                names << name;
            }
        }
        closedir(folder);
        if (error != 0) {
            errno = error;
            return std::nullopt;
        }
        return names;
    }

    static QString decoded(const QByteArray& path) { return QFile::decodeName(path); }

    bool fail(const QByteArray& path, int error) { return fail(path, qt_error_string(error)); }

    bool fail(const QByteArray& path, const QString& reason) {
        failures << DeleteFailure{decoded(path), reason};
        return false;
    }
};

} // namespace

QList<DeleteFailure> silentDelete(const QString& path) {
    TreeDelete tree;
    // Like rm, never the whole file system, whatever a damaged setting asks for.
    if (QDir::cleanPath(path) == QStringLiteral("/")) {
        tree.failures << DeleteFailure{path, QStringLiteral("The root folder is never deleted")};
        return tree.failures;
    }
    QByteArray encoded = QFile::encodeName(path);
    while (encoded.size() > 1 && encoded.endsWith('/')) {
        encoded.chop(1);
    }
    // An empty path names nothing and gives no failures.
    if (encoded.isEmpty()) {
        return tree.failures;
    }
    struct stat status;
    if (lstat(encoded.constData(), &status) != 0) {
        if (errno != ENOENT) {
            tree.failures << DeleteFailure{path, qt_error_string(errno)};
        }
        return tree.failures;
    }
    // AT_FDCWD makes the whole path resolve from the working folder. The result is not needed
    // because the failures list already holds every reason.
    tree.deleteEntry(AT_FDCWD, encoded, encoded, status.st_dev);
    return tree.failures;
}

} // namespace ombrel
