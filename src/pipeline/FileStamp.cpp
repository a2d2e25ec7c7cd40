/*
 * Takes a stat snapshot of a regular file and compares snapshots to tell whether the file was
 * rewritten. A path that is empty, fails to stat or is not a regular file gives a stamp with
 * exists false.
 */
#include "pipeline/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace ombrel {

FileStamp FileStamp::of(const QString& path) {
    FileStamp stamp;
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

bool sameContents(const FileStamp& a, const FileStamp& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

bool writtenSince(const QString& path, const FileStamp& before) {
    const FileStamp now = FileStamp::of(path);
    // Unlike sameContents, this compares every field, the change time included.
    return now.exists && (!before.exists || now != before);
}

} // namespace ombrel
