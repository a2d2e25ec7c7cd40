#pragma once

// Windows bitmap files written by the test: a file header, an info header and black pixels.

#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

namespace ombrel::test {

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
