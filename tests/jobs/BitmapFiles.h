#pragma once

// Windows bitmap files written by the test: a file header, an info header and black pixels; or
// the headers alone, for the checks that read no further.

#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

namespace ombrel::test {

// The file and info headers of a bitmap of width × height at `bitCount` bits a pixel, its file
// size counted at three bytes a pixel.
inline QByteArray bitmapHeader(int width, int height, int bitCount = 24) {
    QByteArray bytes("BM");
    const auto add32 = [&](qint32 value) {
        char le[4];
        qToLittleEndian(value, le);
        bytes.append(le, 4);
    };
    const auto add16 = [&](qint16 value) {
        char le[2];
        qToLittleEndian(value, le);
        bytes.append(le, 2);
    };
    add32(54 + width * height * 3);
    add32(0);
    add32(54);
    add32(40);
    add32(width);
    add32(height);
    add16(1);
    add16(qint16(bitCount));
    bytes.append(24, '\0');
    return bytes;
}

inline void writeBitmap(const QString& path, qint32 width, qint32 height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const qint32 pixelBytes = rowBytes * qAbs(height);
    QByteArray bytes(54 + pixelBytes, '\0');
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    data[0] = 'B';
    data[1] = 'M';
    qToLittleEndian<quint32>(54 + pixelBytes, data + 2);
    qToLittleEndian<quint32>(54, data + 10);
    qToLittleEndian<quint32>(40, data + 14);
    qToLittleEndian<qint32>(width, data + 18);
    qToLittleEndian<qint32>(height, data + 22);
    qToLittleEndian<quint16>(1, data + 26);
    qToLittleEndian<quint16>(24, data + 28);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace ombrel::test
