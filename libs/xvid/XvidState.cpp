/*
 * Turns XvidSettings into the binary state blob and back, and the blob into Base64 text and back.
 * xvidStateBlob serialises every entry of values() into a value list behind a 16-byte header.
 * xvidSettingsFromState checks that header, walks the list with Reader, collects the values by
 * lower-cased name and hands them to XvidSettings::read as a value source. The two Base64
 * functions only wrap a blob for the job lists and do not depend on the other two.
 */
#include "xvid/XvidState.h"

#include <QHash>
#include <QtEndian>

namespace ombrel {

namespace {

// The first four bytes of every blob; a blob that starts otherwise is refused before any of its
// numbers are read.
constexpr char kSignature[4] = {'O', 'X', 'V', 'S'};
// Signature, layout version, list size and value count, four bytes each.
constexpr int kHeaderSize = 16;
enum ValueType : quint8 { Text = 1, Bytes = 3, DWord = 4 };

// Least significant byte first, so 700 (0x2BC) appends BC 02 00 00.
void appendNumber(QByteArray& blob, quint32 number) {
    char bytes[4];
    qToLittleEndian(number, bytes);
    blob.append(bytes, 4);
}

// A 4-byte length, then the bytes themselves; used both for text after UTF-8 encoding and for byte
// values.
void appendBytes(QByteArray& blob, const QByteArray& bytes) {
    appendNumber(blob, quint32(bytes.size()));
    blob.append(bytes);
}

// Reads the value list; every read checks that the bytes are there.
class Reader {
public:
    // Reader keeps only a reference to the array, so the array must outlive it; position_ only
    // moves forward, by the size of each read that succeeds.
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    // Any size other than 1 or 2 reads four bytes. On too few bytes it returns false with out and
    // position_ untouched, so callers chain reads with && and stop at the first short one.
    bool number(quint32& out, int size) {
        if (bytes_.size() - position_ < size) {
            return false;
        }
        const auto* data = reinterpret_cast<const uchar*>(bytes_.constData() + position_);
        out = size == 1   ? data[0]
              : size == 2 ? qFromLittleEndian<quint16>(data)
                          : qFromLittleEndian<quint32>(data);
        position_ += size;
        return true;
    }
    bool bytes(QByteArray& out, quint32 size) {
        // position_ never passes the array's size, so the difference is never negative and can be
        // compared as unsigned with any 32-bit size.
        if (quint32(bytes_.size() - position_) < size) {
            return false;
        }
        out = bytes_.mid(position_, int(size));
        position_ += int(size);
        return true;
    }
    // True only when every byte of the list has been consumed.
    bool atEnd() const { return position_ == bytes_.size(); }

private:
    const QByteArray& bytes_;
    int position_ = 0;
};

} // namespace

// Each record is a type byte, a 2-byte name length, the name, then the payload: "bitrate" at 700
// takes 1 + 2 + 7 + 4 = 14 bytes.
QByteArray xvidStateBlob(const XvidSettings& settings) {
    const QList<QPair<QString, XvidValue>> values = settings.values();
    QByteArray list;
    for (const auto& [name, value] : values) {
        const QByteArray utf8Name = name.toUtf8();
        if (std::holds_alternative<quint32>(value)) {
            list.append(char(DWord));
        } else if (std::holds_alternative<QString>(value)) {
            list.append(char(Text));
        } else {
            list.append(char(Bytes));
        }
        char length[2];
        qToLittleEndian(quint16(utf8Name.size()), length);
        list.append(length, 2);
        list.append(utf8Name);
        if (const auto* number = std::get_if<quint32>(&value)) {
            appendNumber(list, *number);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            appendBytes(list, text->toUtf8());
        } else {
            appendBytes(list, std::get<QByteArray>(value));
        }
    }
    // The list is built first because the header, which precedes it, needs its size.
    QByteArray blob(kSignature, 4);
    appendNumber(blob, kXvidStateVersion);
    appendNumber(blob, quint32(list.size()));
    appendNumber(blob, quint32(values.size()));
    blob.append(list);
    return blob;
}

std::optional<XvidSettings> xvidSettingsFromState(const QByteArray& blob, QString* error) {
    // The header is read straight from the blob further down, so its size must be checked first.
    if (blob.size() < kHeaderSize) {
        *error = QStringLiteral("The XviD state is %1 bytes long, shorter than its %2-byte header.")
                     .arg(blob.size())
                     .arg(kHeaderSize);
        return std::nullopt;
    }
    if (!blob.startsWith(QByteArray(kSignature, 4))) {
        *error = QStringLiteral("The data is not an XviD state of this codec.");
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const uchar*>(blob.constData());
    const quint32 version = qFromLittleEndian<quint32>(header + 4);
    const quint32 listSize = qFromLittleEndian<quint32>(header + 8);
    const quint32 count = qFromLittleEndian<quint32>(header + 12);
    if (version != kXvidStateVersion) {
        *error =
            QStringLiteral("The XviD state has layout version %1; this codec reads version %2.")
                .arg(version)
                .arg(kXvidStateVersion);
        return std::nullopt;
    }
    // Together with the atEnd check after the loop, this refuses a list that is cut short and one
    // with bytes left over.
    if (listSize != quint32(blob.size() - kHeaderSize)) {
        *error = QStringLiteral("The XviD state says it holds %1 bytes of values but has %2.")
                     .arg(listSize)
                     .arg(blob.size() - kHeaderSize);
        return std::nullopt;
    }

    // list must live as long as reader, which holds a reference to it.
    const QByteArray list = blob.mid(kHeaderSize);
    Reader reader(list);
    QHash<QString, XvidValue> values;
    for (quint32 index = 0; index < count; ++index) {
        quint32 type = 0;
        quint32 nameLength = 0;
        QByteArray name;
        bool complete = reader.number(type, 1) && reader.number(nameLength, 2) &&
                        reader.bytes(name, nameLength);
        XvidValue value;
        // A failed read of the type, the name length or the name leaves complete false, which
        // skips every type branch and reaches the truncation error. An unknown type is refused
        // rather than skipped, since the layout gives no way to find its length.
        if (complete && type == DWord) {
            quint32 number = 0;
            complete = reader.number(number, 4);
            value = number;
        } else if (complete && (type == Text || type == Bytes)) {
            quint32 size = 0;
            QByteArray bytes;
            complete = reader.number(size, 4) && reader.bytes(bytes, size);
            value = type == Text ? XvidValue(QString::fromUtf8(bytes)) : XvidValue(bytes);
        } else if (complete) {
            *error = QStringLiteral("Value %1 of the XviD state has the unknown type %2.")
                         .arg(index + 1)
                         .arg(type);
            return std::nullopt;
        }
        if (!complete) {
            *error = QStringLiteral("The XviD state ends within value %1 of %2.")
                         .arg(index + 1)
                         .arg(count);
            return std::nullopt;
        }
        // Keys are lower-cased so the lookup below ignores case as the registry does; a name that
        // occurs twice keeps its last value.
        values.insert(QString::fromUtf8(name).toLower(), value);
    }
    if (!reader.atEnd()) {
        *error = QStringLiteral("The XviD state holds bytes after its %1 values.").arg(count);
        return std::nullopt;
    }
    // A name that read() asks for and the blob lacks comes back as nothing, so that setting keeps
    // its default.
    return XvidSettings::read([&values](const QString& name) -> std::optional<XvidValue> {
        const auto found = values.constFind(name.toLower());
        return found == values.cend() ? std::nullopt : std::optional<XvidValue>(*found);
    });
}

// Standard alphabet with "=" padding and no line breaks, as toBase64 writes by default.
QByteArray xvidStateToBase64(const QByteArray& state) {
    return state.toBase64();
}

std::optional<QByteArray> xvidStateFromBase64(const QByteArray& text) {
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // One character alone decodes to no byte, yet only an empty text stands for an empty state.
    if (!decoded || (decoded.decoded.isEmpty() && !text.isEmpty())) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}

} // namespace ombrel
