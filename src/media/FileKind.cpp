/*
 * Classifies a path from its filesystem status alone, following links, and words each kind for a
 * refusal's detail. Every case that yields Missing fills `problem`, when one is given, with a
 * reason: an empty path, the system's message when the status cannot be read, or fixed words when
 * nothing is found.
 */
#include "media/FileKind.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace ombrel::media {

FileKind fileKind(const QString& path, QString* problem) {
    if (path.isEmpty()) {
        if (problem) {
            *problem = QStringLiteral("no file name");
        }
        return FileKind::Missing;
    }
    std::error_code error;
    // QFile::encodeName gives the path in the local file-name encoding, so the standard library
    // looks at the same file Qt would.
    const auto status = std::filesystem::status(
        std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error) {
        if (problem) {
            *problem = QString::fromLocal8Bit(error.message().c_str());
        }
        return FileKind::Missing;
    }
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return FileKind::Ordinary;
    case std::filesystem::file_type::directory:
        return FileKind::Folder;
    case std::filesystem::file_type::fifo:
        return FileKind::NamedPipe;
    case std::filesystem::file_type::block:
    // Block and character devices both count as Device.
    case std::filesystem::file_type::character:
        return FileKind::Device;
    case std::filesystem::file_type::socket:
        return FileKind::Socket;
    case std::filesystem::file_type::not_found:
        if (problem) {
            *problem = QStringLiteral("No such file or directory");
        }
        return FileKind::Missing;
    // Any type not listed, such as unknown, counts as Other.
    default:
        return FileKind::Other;
    }
}

QString fileKindWords(FileKind kind) {
    switch (kind) {
    case FileKind::Missing:
        return QStringLiteral("nothing");
    case FileKind::Ordinary:
        return QStringLiteral("an ordinary file");
    case FileKind::Folder:
        return QStringLiteral("a folder");
    case FileKind::NamedPipe:
        return QStringLiteral("a named pipe");
    case FileKind::Device:
        return QStringLiteral("a device");
    case FileKind::Socket:
        return QStringLiteral("a socket");
    case FileKind::Other:
        // Breaking out lets the return below answer both Other and any value outside the enum.
        break;
    }
    return QStringLiteral("something other than a file");
}

} // namespace ombrel::media
