/*
 * Holds an exclusive, non-blocking flock on Jobs.lock for the object's lifetime and allows a
 * folder to be deleted only while that lock is held. The constructor creates the data folder and
 * the lock file, and keeps the descriptor only when the lock was taken.
 */
#include "shell/JobsFolderGuard.h"

#include "platform/SilentDelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ombrel {

JobsFolderGuard::JobsFolderGuard(QString applicationDataFolder, QString jobsFolder)
    : jobsFolder_(std::move(jobsFolder)) {
    QDir().mkpath(applicationDataFolder);
    const QByteArray lockFile =
        QFile::encodeName(applicationDataFolder + QStringLiteral("/Jobs.lock"));
    // O_CLOEXEC keeps started child processes from inheriting the descriptor, and with it the
    // lock.
    fd_ = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The descriptor is then
    // closed and fd_ reset, so holdsLock reports false. When open itself fails, fd_ is already
    // negative.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

JobsFolderGuard::~JobsFolderGuard() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool JobsFolderGuard::clearJobs() const {
    return clearFolder(jobsFolder_);
}

bool JobsFolderGuard::clearFolder(const QString& folder) const {
    if (!holdsLock()) {
        return false;
    }
    silentDelete(folder);
    // Success is judged by the folder being gone afterwards, not by silentDelete, so a folder that
    // never existed also counts as cleared.
    return !QFileInfo::exists(folder);
}

} // namespace ombrel
