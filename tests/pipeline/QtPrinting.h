#pragma once

// Readable failure messages for Qt texts and lists of them.

#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& lines, std::ostream* out) {
    *out << "{\n";
    for (const QString& line : lines) {
        *out << "  \"" << line.toStdString() << "\"\n";
    }
    *out << '}';
}
QT_END_NAMESPACE
