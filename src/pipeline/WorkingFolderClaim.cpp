/*
 * Takes an exclusive, non-blocking flock on a descriptor of the folder and keeps that descriptor
 * open for the claim's lifetime; destroying the claim closes it, which drops the lock.
 */
#include "pipeline/WorkingFolderClaim.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ombrel {

std::unique_ptr<WorkingFolderClaim> WorkingFolderClaim::take(const QString& folder,
                                                             bool* heldElsewhere) {
    *heldElsewhere = false;
    // Close-on-exec: a stage's program must not keep the hold alive after this run has gone.
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        *heldElsewhere = error == EWOULDBLOCK;
        return nullptr;
    }
    return std::unique_ptr<WorkingFolderClaim>(new WorkingFolderClaim(descriptor));
}

WorkingFolderClaim::~WorkingFolderClaim() {
    ::close(descriptor_);
}

} // namespace ombrel
