#pragma once

#include <QString>

namespace ombrel::media {

// What a path names, found from its status alone: nothing is opened, so a named pipe cannot keep
// the caller waiting for a writer and a device never acts on being opened. Links are followed.
enum class FileKind { Missing, Ordinary, Folder, NamedPipe, Device, Socket, Other };

// `problem` receives the system's words when the status cannot be had (Missing).
FileKind fileKind(const QString& path, QString* problem = nullptr);

// "a named pipe", "a device", ...: for the detail of a refusal.
QString fileKindWords(FileKind kind);

} // namespace ombrel::media
