/*
 * Reads and writes the REGEDIT4 text of one root. On reading, the bytes are decoded as UTF-8 and
 * the header is checked. FileParser then walks the lines, and the key of the last section line
 * becomes the target of the value lines after it. LineParser takes apart a single value line. Any
 * fault throws ParseError, which parseRegistryFile turns into a failed result with an empty hive
 * and the line number. On writing, writeKey walks the hive from the root key, writing parents
 * before sub-keys. Each value goes through valueLine, and quote mirrors LineParser::quoted, so
 * written text reads back unchanged.
 */
#include "registry/RegistryFileFormat.h"

#include <QStringDecoder>
#include <cctype>
#include <optional>

namespace ombrel {

namespace {

using namespace Qt::StringLiterals;

// Constant-initialised, so that a registry used while other static objects are constructed
// still writes whole files.
constexpr auto header = "REGEDIT4"_L1;
constexpr auto lineEnd = "\r\n"_L1;

// Only C0 controls and DEL count; characters from U+0080 upward pass.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool hasControl(const QString& text) {
    for (QChar c : text) {
        if (isControl(c)) {
            return true;
        }
    }
    return false;
}

// ---- reading ----

struct ParseError {
    QString message;
};

// A forward-only cursor over one line. take and peek never throw and take moves only on a match,
// while quoted and expectEnd throw ParseError on a mismatch.
class LineParser {
public:
    explicit LineParser(const QString& line) : line_(line) {}

    bool atEnd() const { return pos_ >= line_.size(); }
    // A null QChar at the end lets callers compare without checking atEnd first.
    QChar peek() const { return atEnd() ? QChar() : line_[pos_]; }
    void skipSpaces() {
        while (!atEnd() && (line_[pos_] == QLatin1Char(' ') || line_[pos_] == QLatin1Char('\t'))) {
            ++pos_;
        }
    }
    // The match ignores case, so "DWORD:" and "HEX(" are accepted as well.
    bool take(QLatin1String word) {
        if (QStringView(line_).mid(pos_).startsWith(word, Qt::CaseInsensitive)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }
    QString rest() const { return line_.mid(pos_); }
    void expectEnd() {
        skipSpaces();
        if (!atEnd()) {
            throw ParseError{QStringLiteral("unexpected text \"%1\" after the value").arg(rest())};
        }
    }

    // A quoted text: \\ and \" stand for \ and ". Any other backslash is kept as it stands, the
    // way a path typed by hand with single backslashes is meant.
    QString quoted() {
        if (peek() != QLatin1Char('"')) {
            throw ParseError{QStringLiteral("a quoted text was expected")};
        }
        ++pos_;
        QString text;
        while (true) {
            if (atEnd()) {
                throw ParseError{QStringLiteral("the closing quote is missing")};
            }
            const QChar c = line_[pos_++];
            if (c == QLatin1Char('"')) {
                return text;
            }
            if (c == QLatin1Char('\\') && !atEnd() &&
                (line_[pos_] == QLatin1Char('\\') || line_[pos_] == QLatin1Char('"'))) {
                text += line_[pos_++];
            } else {
                text += c;
            }
        }
    }

private:
    QString line_;
    qsizetype pos_ = 0;
};

std::optional<quint32> parseHexNumber(QStringView digits, int maxDigits) {
    if (digits.isEmpty() || digits.size() > maxDigits) {
        return std::nullopt;
    }
    // Checked digit by digit: toUInt would also take a sign or a "0x" prefix.
    for (QChar c : digits) {
        // toLatin1 gives 0 for a character above U+00FF, and isxdigit rejects that too.
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) {
            return std::nullopt;
        }
    }
    // With at most eight digits the value fits quint32: "ffffffff" gives 4294967295.
    return digits.toUInt(nullptr, 16);
}

QByteArray parseHexBytes(const QString& text) {
    QByteArray bytes;
    const QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        // Only the last part may be empty: "hex:" gives no bytes and "01," gives one, but "01,,02"
        // throws.
        if (part.isEmpty() && i == parts.size() - 1) {
            break; // "hex:" with no bytes, or a trailing comma
        }
        const auto byte = parseHexNumber(part, 2);
        if (!byte) {
            throw ParseError{QStringLiteral("\"%1\" is not a hexadecimal byte").arg(part)};
        }
        bytes.append(char(*byte));
    }
    return bytes;
}

// Without ConvertInitialBom, the decoder drops a leading byte-order mark, which is how a file
// starting with one still reads. Any invalid sequence sets hasError, so one bad byte fails the
// whole text.
QString decodeUtf8(const QByteArray& bytes, bool& ok,
                   QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless) {
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return text;
}

RegistryValue valueFromHex(quint32 type, const QByteArray& bytes) {
    switch (type) {
    case quint32(RegistryType::Binary):
        return RegistryValue::fromBinary(bytes);
    case quint32(RegistryType::DWord): {
        if (bytes.size() != 4) {
            throw ParseError{QStringLiteral("a hex(4) value needs exactly four bytes")};
        }
        const auto b = [&](int i) { return quint32(quint8(bytes[i])); };
        // The four bytes are little-endian: 0a,00,00,00 gives 10 and 00,01,00,00 gives 256.
        return RegistryValue::fromDWord(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
    case quint32(RegistryType::String): {
        QByteArray utf8 = bytes;
        // Only one trailing zero is removed, which matches the single zero that valueLine appends.
        if (utf8.endsWith('\0')) {
            utf8.chop(1);
        }
        // The bytes are the value's own: a text that starts with U+FEFF keeps it, unlike a file,
        // whose leading byte-order mark is no part of its text.
        bool ok = false;
        const QString text = decodeUtf8(
            utf8, ok, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        if (!ok) {
            throw ParseError{QStringLiteral("a hex(1) value is not UTF-8 text")};
        }
        return RegistryValue::fromString(text);
    }
    default:
        // A type number with no case of its own keeps its raw bytes with that number.
        return RegistryValue::fromOtherType(type, bytes);
    }
}

class FileParser {
public:
    FileParser(const QStringList& lines, RegistryRoot root)
        : lines_(lines), rootName_(registryRootName(root)) {}

    void run(RegistryFileParse& result) {
        // Starting at 1 skips the header, which the caller has already checked. index_ is a member
        // so that lineNumber names the failing line, even a continuation line that hexText moved
        // to.
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            // trimmed also removes the "\r" that splitting CR LF text at "\n" leaves behind.
            const QString line = lines_[index_].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
                continue;
            }
            if (line.startsWith(QLatin1Char('['))) {
                section(line, result.hive);
            } else {
                valueLine(line, result.hive);
            }
        }
    }

    // index_ counts from 0, so a fault on the third line (index_ 2) reports 3.
    int lineNumber() const { return int(index_) + 1; }

private:
    void section(const QString& line, RegistryHive& hive) {
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        // The ']' found must be the last character, so text after the bracket (as in "[R\A] x") is
        // refused.
        if (close != line.size() - 1) {
            throw ParseError{QStringLiteral("a key line must end with \"]\"")};
        }
        QString path = line.mid(1, close - 1);
        const bool deletion = path.startsWith(QLatin1Char('-'));
        if (deletion) {
            path.remove(0, 1);
        }
        QStringList names = path.split(QLatin1Char('\\'));
        // split always yields at least one element, so first() is valid even for "[]", whose empty
        // name then fails this test.
        if (!RegistryHive::namesEqual(names.first(), rootName_)) {
            throw ParseError{
                QStringLiteral("the key \"%1\" does not lie in %2").arg(path, rootName_)};
        }
        names.removeFirst();
        for (const QString& name : names) {
            if (name.isEmpty()) {
                throw ParseError{
                    QStringLiteral("the key \"%1\" has an empty name in it").arg(path)};
            }
        }
        // Resetting currentKey_ makes any value line directly after a deletion section throw.
        if (deletion) {
            hive.deleteKey(names);
            currentKey_.reset();
        } else {
            // The key is created even if no value follows, so empty keys survive a round trip.
            hive.createKey(names);
            currentKey_ = names;
        }
    }

    void valueLine(const QString& line, RegistryHive& hive) {
        if (!currentKey_) {
            throw ParseError{QStringLiteral("a value line must follow a key line")};
        }
        LineParser parser(line);
        QString name;
        // "@" names the default value, held as the empty name.
        if (!parser.take(QLatin1String("@"))) {
            name = parser.quoted();
        }
        parser.skipSpaces();
        if (!parser.take(QLatin1String("="))) {
            throw ParseError{QStringLiteral("\"=\" is missing after the value name")};
        }
        parser.skipSpaces();
        if (parser.take(QLatin1String("-"))) {
            parser.expectEnd();
            hive.deleteValue(*currentKey_, name);
            return;
        }
        if (parser.peek() == QLatin1Char('"')) {
            const QString text = parser.quoted();
            parser.expectEnd();
            hive.setValue(*currentKey_, name, RegistryValue::fromString(text));
            return;
        }
        if (parser.take(QLatin1String("dword:"))) {
            // One to eight digits: "dword:a" gives 10, while nine digits or a sign fail.
            const auto number = parseHexNumber(parser.rest().trimmed(), 8);
            if (!number) {
                throw ParseError{QStringLiteral("a dword needs one to eight hexadecimal digits")};
            }
            hive.setValue(*currentKey_, name, RegistryValue::fromDWord(*number));
            return;
        }
        if (parser.take(QLatin1String("hex"))) {
            quint32 type = quint32(RegistryType::Binary);
            if (parser.take(QLatin1String("("))) {
                const QString rest = parser.rest();
                const qsizetype close = rest.indexOf(QLatin1Char(')'));
                // qMax keeps left() off a negative count when ')' is missing; the close < 0 test
                // then throws.
                const auto number = parseHexNumber(QStringView(rest).left(qMax(close, 0)), 8);
                if (close < 0 || !number) {
                    throw ParseError{QStringLiteral("hex( needs a hexadecimal type and \")\"")};
                }
                type = *number;
                // A fresh parser over the text after ')' lets the ':' check below work the same
                // for hex: and hex(n):.
                parser = LineParser(rest.mid(close + 1));
            }
            if (!parser.take(QLatin1String(":"))) {
                throw ParseError{QStringLiteral("\":\" is missing after hex")};
            }
            hive.setValue(*currentKey_, name, valueFromHex(type, parseHexBytes(hexText(parser))));
            return;
        }
        throw ParseError{QStringLiteral("unknown value data \"%1\"").arg(parser.rest())};
    }

    // The byte list with its continuation lines: a line that ends in a backslash goes on in the
    // next line.
    QString hexText(const LineParser& parser) {
        QString text = parser.rest().trimmed();
        // Each trailing backslash pulls in the next trimmed line: "01,02,\" followed by "03" gives
        // "01,02,03". An empty next line, or the end of the file, throws.
        while (text.endsWith(QLatin1Char('\\'))) {
            text.chop(1);
            const QString next =
                index_ + 1 < lines_.size() ? lines_[++index_].trimmed() : QString();
            if (next.isEmpty()) {
                throw ParseError{QStringLiteral("a continued hex value breaks off")};
            }
            text += next;
        }
        return text;
    }

    const QStringList& lines_;
    QString rootName_;
    qsizetype index_ = 0;
    std::optional<QStringList> currentKey_;
};

// ---- writing ----

QString quote(const QString& text) {
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash just added, so a"b would come out as a\\"b instead of a\"b.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Bytes as regedit lists them: two lowercase digits each, separated by commas; once a line has
// reached 77 characters it is continued with ",\" and the next line starts with two blanks.
QString hexList(const QByteArray& bytes, qsizetype lineLength) {
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text += QStringLiteral("%1").arg(uint(quint8(bytes[i])), 2, 16, QLatin1Char('0'));
        // The last byte gets no comma, so the list never ends in a continuation.
        if (i == bytes.size() - 1) {
            break;
        }
        text += QLatin1Char(',');
        // Each byte adds three characters ("xx,"). After a 12-character start such as "Block" in
        // quotes plus "=hex:", 22 bytes fit before the line reaches 78 and wraps. A continued
        // line, starting at 2, holds 25.
        lineLength += 3;
        if (lineLength >= 77) {
            text += QLatin1String("\\\r\n  ");
            lineLength = 2;
        }
    }
    return text;
}

QString hexData(const QString& prefix, const QString& typeTag, const QByteArray& bytes) {
    const QString start = prefix + typeTag;
    // Passing the length of the start lets the first line wrap with the value name counted.
    return start + hexList(bytes, start.size());
}

QString valueLine(const QString& name, const RegistryValue& value) {
    const QString prefix = (name.isEmpty() ? QStringLiteral("@") : quote(name)) + QLatin1Char('=');
    switch (value.type) {
    case RegistryType::String:
        // A text with a line break or another control character cannot stand between quotes
        // (the file is read line by line, and such text would not survive editing): it is written
        // as hex(1):, the type number of REG_SZ, holding its UTF-8 bytes and the terminating zero
        // that REG_SZ data carries. Reading drops that zero again, so the text comes back exactly.
        if (hasControl(value.text)) {
            return hexData(prefix, QStringLiteral("hex(1):"), value.text.toUtf8().append('\0'));
        }
        return prefix + quote(value.text);
    case RegistryType::DWord:
        // Always eight zero-padded lower-case digits: 255 gives dword:000000ff.
        return prefix + QStringLiteral("dword:%1").arg(value.dword, 8, 16, QLatin1Char('0'));
    case RegistryType::Binary:
        return hexData(prefix, QStringLiteral("hex:"), value.bytes);
    }
    // Only types without a case above reach this line; their number is written in lower-case hex
    // without padding, so 0x10 gives hex(10):.
    return hexData(prefix, QStringLiteral("hex(%1):").arg(quint32(value.type), 0, 16), value.bytes);
}

void writeKey(QString& out, const RegistryHive::Key& key, const QString& path, bool isRoot) {
    // The root section is left out when it has no values, but every sub-key gets a section even
    // when it is empty. Because the section is written before recursing, parents always come
    // before their sub-keys.
    if (!isRoot || !key.values.isEmpty()) {
        out += QLatin1Char('[') + path + QLatin1Char(']') + lineEnd;
        for (const auto& value : key.values) {
            out += valueLine(value.first, value.second) + lineEnd;
        }
        out += lineEnd;
    }
    for (const RegistryHive::Key* sub : RegistryHive::sortedSubKeys(key)) {
        writeKey(out, *sub, path + QLatin1Char('\\') + sub->name, false);
    }
}

} // namespace

RegistryFileParse parseRegistryFile(const QByteArray& data, RegistryRoot root) {
    RegistryFileParse result;
    bool utf8 = false;
    // A file that is not UTF-8 fails as a whole, with errorLine left at 0, so the reported message
    // names no line.
    const QString text = decodeUtf8(data, utf8);
    if (!utf8) {
        result.ok = false;
        result.error = QStringLiteral("the file is not UTF-8 text");
        return result;
    }
    // A file that is empty or only white space reads as a valid, empty hive.
    if (text.trimmed().isEmpty()) {
        return result; // a new, empty file holds no keys
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // After trimming, the comparison is case-sensitive, so "regedit4" is refused.
    if (lines.first().trimmed() != header) {
        result.ok = false;
        result.errorLine = 1;
        result.error = QStringLiteral("the first line is not \"REGEDIT4\"");
        return result;
    }
    FileParser parser(lines, root);
    try {
        parser.run(result);
    } catch (const ParseError& error) {
        result.ok = false;
        // The partly filled hive is thrown away, so a damaged file reads as empty rather than
        // half-read.
        result.hive = RegistryHive();
        result.errorLine = parser.lineNumber();
        result.error = error.message;
    }
    return result;
}

QByteArray formatRegistryFile(const RegistryHive& hive, RegistryRoot root) {
    // Two line ends give the header line and the blank line after it.
    QString out = header + lineEnd + lineEnd;
    writeKey(out, hive.rootKey(), registryRootName(root), true);
    return out.toUtf8();
}

bool isWritableKeyName(const QString& name) {
    // An empty name would fail reading with the empty-name error, and a backslash would split into
    // two keys when read back.
    return !name.isEmpty() && !hasControl(name) && !name.contains(QLatin1Char('\\'));
}

bool isWritableValueName(const QString& name) {
    // A value name may be empty (the default value) or hold a backslash, because quote escapes it.
    return !hasControl(name);
}

} // namespace ombrel
