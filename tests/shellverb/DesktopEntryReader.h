#pragma once

// A reader of desktop entries written apart from the writer, reading them the way a launcher
// does: the value of a string key is unescaped first, then the Exec value is split into
// arguments by its quoting rules, then field codes are expanded.
// It is strict: whatever a launcher could read in two ways is no entry at all (nothing).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::test {

// The keys of the one group "[Desktop Entry]" with their raw values; nothing when the file has
// another group, a line that is neither a comment, a group nor a key, or a key twice.
inline std::optional<QMap<QString, QString>> readDesktopEntryKeys(const QByteArray& file) {
    QMap<QString, QString> keys;
    bool inGroup = false;
    const QString text = QString::fromUtf8(file);
    if (!text.endsWith(QLatin1Char('\n'))) {
        return std::nullopt;
    }
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (line != QLatin1String("[Desktop Entry]") || inGroup) {
                return std::nullopt;
            }
            inGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0) {
            return std::nullopt;
        }
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1);
        // Blanks after "=" belong to the separator, not to the value.
        while (value.startsWith(QLatin1Char(' '))) {
            value.remove(0, 1);
        }
        if (keys.contains(key)) {
            return std::nullopt;
        }
        keys.insert(key, value);
    }
    return inGroup ? std::optional(keys) : std::nullopt;
}

// A string value's text: "\s", "\n", "\t", "\r" and "\\" are the only escapes.
inline std::optional<QString> unescapeStringValue(const QString& raw) {
    QString text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('\\')) {
            text += raw[i];
            continue;
        }
        if (++i == raw.size()) {
            return std::nullopt;
        }
        switch (raw[i].unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '\\':
            text += QLatin1Char('\\');
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

// An unescaped Exec value as the argument list a launcher passes on, the field code "%f" kept as
// the argument "%f" and "%%" turned into "%". Nothing for what the quoting rules forbid: a
// reserved character outside quotes, a quote inside an argument, a backslash inside quotes before
// anything but '"', '`', '$' or '\', an unescaped '`' or '$' inside quotes, an unclosed quote, a
// field code inside a quoted argument or any field code but a bare "%f".
inline std::optional<QStringList> splitExecValue(const QString& exec) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList arguments;
    qsizetype i = 0;
    const qsizetype end = exec.size();
    while (i < end) {
        if (exec[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString argument;
        bool quoted = false;
        if (exec[i] == QLatin1Char('"')) {
            quoted = true;
            ++i;
            bool closed = false;
            while (i < end) {
                const QChar c = exec[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    if (i == end || !QStringLiteral("\"`$\\").contains(exec[i])) {
                        return std::nullopt;
                    }
                    argument += exec[i++];
                    continue;
                }
                if (c == QLatin1Char('`') || c == QLatin1Char('$')) {
                    return std::nullopt;
                }
                argument += c;
            }
            if (!closed || (i < end && exec[i] != QLatin1Char(' '))) {
                return std::nullopt;
            }
        } else {
            while (i < end && exec[i] != QLatin1Char(' ')) {
                if (reserved.contains(exec[i])) {
                    return std::nullopt;
                }
                argument += exec[i++];
            }
        }
        if (!quoted && argument == QLatin1String("%f")) {
            arguments << argument;
            continue;
        }
        QString expanded;
        for (qsizetype k = 0; k < argument.size(); ++k) {
            if (argument[k] != QLatin1Char('%')) {
                expanded += argument[k];
            } else if (k + 1 < argument.size() && argument[k + 1] == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                ++k;
            } else {
                return std::nullopt;
            }
        }
        arguments << expanded;
    }
    return arguments;
}

} // namespace ombrel::test
