/*
 * Builds and reads the byte message that carries absolute paths from one start of the program to
 * the running one. encodeHandOver writes the header with a zero length, appends each path as a
 * length-prefixed record, and then patches the real length in. handOverMessageLength looks at the
 * bytes received so far to tell the receiver how much to wait for. decodeHandOver checks each
 * record against the remaining bytes and refuses the whole message on any fault.
 * absoluteArgumentPaths turns a start's arguments into the paths to send.
 */
#include "instance/HandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace ombrel::instance {

namespace {

// Header layout: magic at 0 to 3, version at 4 to 5, total length at 6 to 9, path count at 10 to
// 13, first path record at 14.
constexpr QByteArrayView magic("OmbH", 4);
constexpr qsizetype versionOffset = 4;
constexpr qsizetype lengthOffset = 6;
constexpr qsizetype countOffset = 10;
constexpr qsizetype headerSize = 14;

void appendNumber(QByteArray& bytes, quint32 value) {
    char big[4];
    qToBigEndian(value, big);
    bytes.append(big, 4);
}

quint32 numberAt(QByteArrayView bytes, qsizetype offset) {
    return qFromBigEndian<quint32>(bytes.data() + offset);
}

bool travels(const QString& path) {
    // The same rule is applied when sending and when receiving: a path must start with '/' and
    // hold no zero character.
    return path.startsWith(u'/') && !path.contains(QChar(0));
}

// Strict UTF-8: a sequence that does not decode refuses the path instead of becoming U+FFFD.
std::optional<QString> strictUtf8(QByteArrayView bytes) {
    // Stateless, so no partial sequence carries over, and hasError() reports any byte sequence
    // that is not valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QByteArray encodeHandOver(const QStringList& absolutePaths) {
    if (absolutePaths.size() > maxHandOverPaths) {
        return {};
    }
    QByteArray message;
    message.append(magic.data(), magic.size());
    char version[2];
    qToBigEndian(handOverVersion, version);
    message.append(version, 2);
    appendNumber(message, 0); // the length, known at the end
    appendNumber(message, quint32(absolutePaths.size()));
    for (const QString& path : absolutePaths) {
        if (!travels(path)) {
            return {};
        }
        const QByteArray bytes = path.toUtf8();
        // Checked before appending, so the finished message never exceeds maxHandOverBytes.
        if (message.size() + 4 + bytes.size() > maxHandOverBytes) {
            return {};
        }
        appendNumber(message, quint32(bytes.size()));
        message.append(bytes);
    }
    // The total length is known only now. An empty list gives 14 bytes, and one path "/a" gives 14
    // + 4 + 2 = 20.
    qToBigEndian(quint32(message.size()), message.data() + lengthOffset);
    return message;
}

qsizetype handOverMessageLength(QByteArrayView head) {
    // Only the part of the magic that has arrived is compared: "Om" gives 0 (wait for more bytes),
    // while "Ox" gives -1.
    const qsizetype known = std::min(head.size(), magic.size());
    if (head.first(known) != magic.first(known)) {
        return -1;
    }
    if (head.size() < versionOffset + 2) {
        return 0;
    }
    if (qFromBigEndian<quint16>(head.data() + versionOffset) != handOverVersion) {
        return -1;
    }
    if (head.size() < lengthOffset + 4) {
        return 0;
    }
    const quint32 length = numberAt(head, lengthOffset);
    // Any accepted length lies between 14, the bare header, and maxHandOverBytes.
    if (length < headerSize || length > quint32(maxHandOverBytes)) {
        return -1;
    }
    return qsizetype(length);
}

std::optional<QStringList> decodeHandOver(const QByteArray& message) {
    // An empty message also yields 0 and so equals its size; the header-size test refuses it.
    if (handOverMessageLength(message) != message.size() || message.size() < headerSize) {
        return std::nullopt;
    }
    const quint32 count = numberAt(message, countOffset);
    // Checked before reserve(), so a forged count cannot reserve a huge list.
    if (count > quint32(maxHandOverPaths)) {
        return std::nullopt;
    }
    QStringList paths;
    paths.reserve(qsizetype(count));
    qsizetype at = headerSize;
    for (quint32 i = 0; i < count; ++i) {
        if (message.size() - at < 4) {
            return std::nullopt;
        }
        const quint32 length = numberAt(message, at);
        at += 4;
        // The subtraction cannot go negative because the offset never passes the message's size.
        if (length > quint32(message.size() - at)) {
            return std::nullopt;
        }
        const std::optional<QString> path = strictUtf8(QByteArrayView(message).sliced(at, length));
        if (!path || !travels(*path)) {
            return std::nullopt;
        }
        paths.append(*path);
        at += qsizetype(length);
    }
    // Bytes left over after the last path make the message invalid.
    if (at != message.size()) {
        return std::nullopt;
    }
    return paths;
}

QStringList absoluteArgumentPaths(const QStringList& arguments, const QString& currentFolder) {
    QStringList paths;
    const QDir folder(currentFolder);
    for (const QString& argument : arguments) {
        if (!argument.isEmpty()) {
            // A relative argument is resolved against the folder, while an absolute one stays as
            // it is; cleanPath then removes "." and "..".
            paths.append(QDir::cleanPath(QFileInfo(folder, argument).absoluteFilePath()));
        }
    }
    return paths;
}

} // namespace ombrel::instance
