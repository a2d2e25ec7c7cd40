/*
 * Reads a bitmap's width, height and bit count from its first 30 bytes, and gives nothing for a
 * file that cannot supply them.
 */
#include "jobs/BitmapHeader.h"

#include <QFile>
#include <QtEndian>

namespace ombrel {

std::optional<BitmapHeader> readBitmapHeader(const QString& path) {
    constexpr qint64 headerBytes = 30;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(headerBytes);
    if (bytes.size() < headerBytes || !bytes.startsWith("BM")) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    // The fields before width take 2+4+4+4+4 = 18 bytes, so width sits at 18, height at 22, and
    // bit count at 28, after the 2-byte planes.
    return BitmapHeader{qFromLittleEndian<qint32>(data + 18), qFromLittleEndian<qint32>(data + 22),
                        qFromLittleEndian<quint16>(data + 28)};
}

} // namespace ombrel
