/*
 * Reads byte ranges from memory or from a regular file opened with POSIX calls. Both check the
 * range against the size before touching any byte. A file source is made only through open, which
 * refuses non-regular files and holds the descriptor until the object is destroyed.
 */
#include "source/ByteSource.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {

bool MemoryByteSource::read(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    if (!contains(offset, buffer.size())) {
        return false;
    }
    // An empty range needs no copy, and memcpy must not be handed a pointer that may be null.
    if (!buffer.empty()) {
        std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
    }
    return true;
}

std::unique_ptr<FileByteSource> FileByteSource::open(const QString& path, QString* problem) {
    const auto fail = [problem](const QString& why) {
        if (problem) {
            *problem = why;
        }
        return nullptr;
    };
    if (path.isEmpty()) {
        return fail(QStringLiteral("no file name"));
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK only keeps the open itself from waiting for a writer when the path is a pipe;
    // such paths are refused right after.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        // errno is saved first, because close may overwrite it.
        const int error = errno;
        ::close(descriptor);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return fail(S_ISDIR(status.st_mode) ? QStringLiteral("a folder, not a file")
                                            : QStringLiteral("not a regular file"));
    }
    // The constructor is private, so the object is made with new rather than make_unique.
    return std::unique_ptr<FileByteSource>(
        new FileByteSource(descriptor, static_cast<std::uint64_t>(status.st_size)));
}

FileByteSource::~FileByteSource() {
    ::close(descriptor_);
}

bool FileByteSource::read(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    if (!contains(offset, buffer.size())) {
        return false;
    }
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t count = ::pread(descriptor_, buffer.data() + done, buffer.size() - done,
                                      static_cast<off_t>(offset + done));
        // pread may return fewer bytes than asked, so the loop goes on. An interrupted call is
        // retried, and a zero return, as when the file has shrunk, fails the read.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace ombrel
