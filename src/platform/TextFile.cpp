#include "platform/TextFile.h"

#include <QSaveFile>

namespace ombrel {

QByteArray textFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool writeTextFile(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    // commit() judges only the writes that reached the file: bytes still buffered when it closes
    // the file, and refused there by a full disk, would be lost without a word, and the cut file
    // would replace the whole one. Flushing first makes the disk's answer count; the unfinished
    // file then goes with `file`.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(textFileBytes(lines)) >= 0 &&
                         file.flush() && file.commit();
    if (!written && error) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return written;
}

} // namespace ombrel
