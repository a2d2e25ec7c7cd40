#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ombrel {

// The program's text files (job files, job lists, scripts, the job log): UTF-8 without a
// byte-order mark, CR LF after every line.
QByteArray textFileBytes(const QStringList& lines);

// Writes the lines as a text file, replacing the old file only once the new one is complete, so
// a crash or a full disk never leaves half a file. Returns false with a reason in `error`.
bool writeTextFile(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ombrel
