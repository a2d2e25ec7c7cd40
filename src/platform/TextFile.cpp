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
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(textFileBytes(lines)) >= 0 && file.commit();
    if (!written && error) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return written;
}

} // namespace ombrel
