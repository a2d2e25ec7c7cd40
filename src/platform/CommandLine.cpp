#include "platform/CommandLine.h"

namespace ombrel {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool needsQuotes(const QString& piece) {
    return piece.isEmpty() || piece.contains(u' ') || piece.contains(u'\t');
}

// Quotes a piece that holds no double quote. Backslashes at its end would otherwise escape the
// closing quote, so they are doubled.
QString quotePlainPiece(const QString& piece) {
    qsizetype trailing = 0;
    while (trailing < piece.size() && piece[piece.size() - 1 - trailing] == u'\\') {
        ++trailing;
    }
    return u'"' + piece + QString(trailing, u'\\') + u'"';
}

// The program name ends at the next quote and knows no escapes, so it is quoted as it stands.
QString programAsWritten(const QString& program) {
    if (program.contains(u'"') || !needsQuotes(program)) {
        return program;
    }
    return u'"' + program + u'"';
}

QString pieceAsWritten(const QString& piece) {
    if (piece.contains(u'"') || !needsQuotes(piece)) {
        return piece;
    }
    return quotePlainPiece(piece);
}

// The program name follows simpler rules than the arguments: it ends at the next quote when it
// starts with one, otherwise at the next blank, and backslashes are never special.
QString takeProgram(QStringView text, qsizetype& pos) {
    QString program;
    if (pos < text.size() && text[pos] == u'"') {
        ++pos;
        while (pos < text.size() && text[pos] != u'"') {
            program += text[pos++];
        }
        if (pos < text.size()) {
            ++pos;
        }
    } else {
        while (pos < text.size() && !isBlank(text[pos])) {
            program += text[pos++];
        }
    }
    return program;
}

void skipBlanks(QStringView text, qsizetype& pos) {
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
}

} // namespace

QString buildCommandLine(const QString& program, const QStringList& arguments) {
    QString text = programAsWritten(program);
    for (const QString& argument : arguments) {
        text += u' ';
        text += pieceAsWritten(argument);
    }
    return text;
}

QString quoteArgument(const QString& argument) {
    if (!argument.contains(u'"') && !argument.contains(u'\\')) {
        return needsQuotes(argument) ? u'"' + argument + u'"' : argument;
    }
    // Backslashes only matter in front of a quote (or of the closing quote we add): there they
    // are doubled, and one more escapes a literal quote.
    const bool quoted = needsQuotes(argument);
    QString text;
    if (quoted) {
        text += u'"';
    }
    qsizetype backslashes = 0;
    for (QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            text += QString(2 * backslashes + 1, u'\\');
            text += u'"';
        } else {
            text += QString(backslashes, u'\\');
            text += c;
        }
        backslashes = 0;
    }
    if (quoted) {
        text += QString(2 * backslashes, u'\\');
        text += u'"';
    } else {
        text += QString(backslashes, u'\\');
    }
    return text;
}

QStringList splitCommandLine(QStringView text) {
    QStringList arguments;
    qsizetype pos = 0;
    skipBlanks(text, pos);
    if (pos == text.size()) {
        return arguments;
    }
    arguments << takeProgram(text, pos);
    skipBlanks(text, pos);

    QString current;
    bool started = false;
    int quotes = 0;      // quotes of the current run, counting the opening one; odd = inside
    int backslashes = 0; // backslashes just copied into `current`
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (isBlank(c) && quotes == 0) {
            arguments << current;
            current.clear();
            started = false;
            backslashes = 0;
            skipBlanks(text, pos);
            continue;
        }
        started = true;
        if (c == u'\\') {
            current += c;
            ++backslashes;
            ++pos;
            continue;
        }
        if (c != u'"') {
            current += c;
            backslashes = 0;
            ++pos;
            continue;
        }
        if (backslashes % 2 == 0) {
            current.chop(backslashes / 2);
            ++quotes;
        } else {
            current.chop(backslashes / 2 + 1);
            current += u'"';
        }
        backslashes = 0;
        ++pos;
        while (pos < text.size() && text[pos] == u'"') {
            if (++quotes == 3) {
                current += u'"';
                quotes = 0;
            }
            ++pos;
        }
        if (quotes == 2) {
            quotes = 0;
        }
    }
    if (started) {
        arguments << current;
    }
    return arguments;
}

} // namespace ombrel
