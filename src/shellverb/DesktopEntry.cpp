/*
 * Builds the text of the association's desktop entry. escapedStringValue escapes a value for the
 * entry's key=value syntax. openWithExecValue quotes the program path for the Exec key and then
 * escapes the result as such a value. associationEntry joins these with the fixed keys into UTF-8
 * bytes.
 */
#include "shellverb/DesktopEntry.h"

namespace ombrel {

QString escapedStringValue(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Each character is mapped once, so a literal backslash becomes two and a tab becomes
        // backslash-t.
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    // Only the blanks at the ends are at risk; "\s" inside would be just as valid but unreadable.
    qsizetype leading = 0;
    // Leading spaces would be stripped by a parser, so they are counted and written as "\s".
    while (leading < escaped.size() && escaped[leading] == QLatin1Char(' ')) {
        ++leading;
    }
    // A value of only spaces, "   ", gives "\s\s\s"; an empty text also returns here, as an empty
    // string.
    if (leading == escaped.size()) {
        return QString(QLatin1String("\\s")).repeated(leading);
    }
    qsizetype trailing = 0;
    // This loop needs no bound: the check above proves the text holds a character that is not a
    // space.
    while (escaped[escaped.size() - 1 - trailing] == QLatin1Char(' ')) {
        ++trailing;
    }
    const QString blank = QStringLiteral("\\s");
    // For "  a b " the result is "\s\sa b\s".
    return blank.repeated(leading) + escaped.mid(leading, escaped.size() - leading - trailing) +
           blank.repeated(trailing);
}

QString openWithExecValue(const QString& programPath) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        switch (c.unicode()) {
        // Inside Exec's double quotes these four characters take a backslash; "%" is doubled
        // instead, because Exec reads it as a field code.
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case '%':
            quoted += QLatin1String("%%");
            break;
        default:
            quoted += c;
        }
    }
    // "%f" has the file manager append the clicked file's path. The whole is then escaped again as
    // a string value, which doubles the backslashes added above, so a "$" ends up as two
    // backslashes and "$" in the file.
    quoted += QLatin1String("\" %f");
    return escapedStringValue(quoted);
}

QByteArray associationEntry(const QString& progId, const QString& menuText,
                            const QString& programPath) {
    // Concatenated, so that a "%1" inside a value can never be taken for a placeholder.
    const QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapedStringValue(menuText) +
        QStringLiteral("\nExec=") + openWithExecValue(programPath) + QStringLiteral("\nMimeType=") +
        escapedStringValue(progId) + QStringLiteral(";\nNoDisplay=true\nTerminal=false\n");
    // MimeType's trailing ";" ends its list. NoDisplay keeps the entry out of menus while it is
    // still offered for the listed type.
    return entry.toUtf8();
}

} // namespace ombrel
