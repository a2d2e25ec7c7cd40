/*
 * Builds the log's system line from the kernel release that uname gives and the PRETTY_NAME of an
 * os-release file, reading that value by shell quoting rules.
 */
#include "platform/OsDescription.h"

#include <QFile>
#include <sys/utsname.h>

namespace ombrel {
namespace {

// /etc/os-release is tried first; /usr/lib/os-release is tried only when the first cannot be
// opened.
const QStringList systemOsReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};

// A value as the shell reads it: quoted parts lose their quotes; in double quotes and outside
// quotes a backslash keeps the next character.
QByteArray unquoted(QByteArrayView value) {
    QByteArray text;
    char quote = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Inside single quotes every character but the closing quote is literal, backslashes
        // included; an unclosed quote keeps the rest of the text.
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                text += c;
            }
        } else if (c == '\\' && i + 1 < value.size()) {
            text += value[++i];
        } else if (c == '"') {
            quote = quote == '"' ? 0 : '"';
        } else if (c == '\'' && quote == 0) {
            quote = '\'';
        } else {
            text += c;
        }
    }
    return text;
}

QString kernelRelease() {
    utsname names{};
    if (uname(&names) != 0) {
        return {};
    }
    return QString::fromUtf8(names.release);
}

} // namespace

QString prettyNameFromOsRelease(QByteArrayView text) {
    QString name;
    for (const QByteArray& rawLine : text.toByteArray().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // A later PRETTY_NAME line replaces an earlier one; 12 is the length of the "PRETTY_NAME="
        // prefix.
        if (line.startsWith("PRETTY_NAME=")) {
            name = QString::fromUtf8(unquoted(QByteArrayView(line).sliced(12))).trimmed();
        }
    }
    return name;
}

QString osDescription(const QStringList& osReleaseFiles) {
    const QString release = kernelRelease();
    if (release.isEmpty()) {
        return {};
    }
    QString name;
    for (const QString& path : osReleaseFiles) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The first file that opens counts even without a PRETTY_NAME, and only its first 64
            // KiB are read.
            name = prettyNameFromOsRelease(file.read(64 * 1024));
            break;
        }
    }
    if (name.isEmpty()) {
        name = QStringLiteral("Linux");
    }
    return name + QStringLiteral("/(Kernel ") + release + u')';
}

QString osDescription() {
    return osDescription(systemOsReleaseFiles);
}

} // namespace ombrel
