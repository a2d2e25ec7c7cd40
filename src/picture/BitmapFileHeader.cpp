/*
 * Reads the first 30 bytes of a file as a Windows bitmap header and sorts every failure into a
 * BitmapProblem. The overload that takes MessagesInfo turns that problem into a warning or an
 * error. The three getters each go through that overload, so every call reads the file again and
 * reports again. On any problem the header stays empty, and the getters give the empty text or 0.
 */
#include "picture/BitmapFileHeader.h"

#include "platform/MessagesInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace ombrel {

namespace {

constexpr qint64 headerBytes = 30;

} // namespace

BitmapReading readBitmapFileHeader(const QString& path) {
    BitmapReading reading;
    // Opening a named pipe would wait for a writer, and a device may never end.
    const QFileInfo info(path);
    // Only an existing path that is not a regular file is refused here; a missing path goes on to
    // open(), whose error text becomes the reason.
    if (info.exists() && !info.isFile()) {
        reading.problem = BitmapProblem::Unreadable;
        reading.reason = info.isDir() ? QStringLiteral("It is a folder, not a file.")
                                      : QStringLiteral("It is not a regular file.");
        return reading;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.problem = BitmapProblem::Unreadable;
        reading.reason = file.errorString();
        return reading;
    }
    // A short file makes read() return fewer bytes, not an error, so the length is checked
    // separately below.
    const QByteArray bytes = file.read(headerBytes);
    if (file.error() != QFileDevice::NoError) {
        reading.problem = BitmapProblem::Unreadable;
        reading.reason = file.errorString();
        return reading;
    }
    // Fewer than 2 bytes cannot hold the signature, so an empty or one-byte file is TooShort
    // rather than NotBitmap.
    if (bytes.size() < 2) {
        reading.problem = BitmapProblem::TooShort;
        return reading;
    }
    if (!bytes.startsWith("BM")) {
        reading.problem = BitmapProblem::NotBitmap;
        return reading;
    }
    // The signature is checked before the length: a 10-byte file starting with "BM" is TooShort,
    // while any other 10-byte file is NotBitmap.
    if (bytes.size() < headerBytes) {
        reading.problem = BitmapProblem::TooShort;
        return reading;
    }
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    BitmapFileHeader header;
    // The 2-byte signature and four 32-bit fields end at offset 18, so width is at 18, height at
    // 22, planes at 26 and bit count at 28. Both sizes are read as signed, so a negative height
    // stays negative.
    header.width = qFromLittleEndian<qint32>(data + 18);
    header.height = qFromLittleEndian<qint32>(data + 22);
    header.planes = qFromLittleEndian<quint16>(data + 26);
    header.bitCount = qFromLittleEndian<quint16>(data + 28);
    reading.header = header;
    return reading;
}

std::optional<BitmapFileHeader> readBitmapFileHeader(const QString& path, MessagesInfo& messages) {
    const BitmapReading reading = readBitmapFileHeader(path);
    // NotBitmap is only a warning, while the other two problems are errors that name the path,
    // joined with "\r\n"; None says nothing.
    switch (reading.problem) {
    case BitmapProblem::None:
        break;
    case BitmapProblem::NotBitmap:
        messages.warning(messages.translate(N_("The file is not a valid bitmap!")));
        break;
    case BitmapProblem::TooShort:
        messages.error(messages.translate(N_("The bitmap file ends too early:")) +
                       QStringLiteral("\r\n") + path);
        break;
    case BitmapProblem::Unreadable:
        messages.error(messages.translate(N_("Unable to read the bitmap file:")) +
                       QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + reading.reason);
        break;
    }
    // The header is set only when there is no problem, so a caller can test it alone.
    return reading.header;
}

QString bitmapBitCount(const QString& path, MessagesInfo& messages) {
    const std::optional<BitmapFileHeader> header = readBitmapFileHeader(path, messages);
    return header ? QString::number(header->bitCount) : QString();
}

int bitmapWidth(const QString& path, MessagesInfo& messages) {
    const std::optional<BitmapFileHeader> header = readBitmapFileHeader(path, messages);
    return header ? header->width : 0;
}

int bitmapHeight(const QString& path, MessagesInfo& messages) {
    const std::optional<BitmapFileHeader> header = readBitmapFileHeader(path, messages);
    return header ? header->height : 0;
}

} // namespace ombrel
