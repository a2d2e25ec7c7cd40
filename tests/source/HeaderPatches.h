#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>

namespace ombrel::test {

// Byte offset of the main AVI header's frame count in a file whose "avih" follows "RIFF", "AVI ",
// "LIST", "hdrl" as every writer lays it out.
inline constexpr qint64 kMainHeaderFramesOffset = 48;

// Patches a 32-bit little-endian field of a file in place.
inline void patch32(const QString& path, qint64 offset, std::uint32_t value) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    char bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    }
    ASSERT_EQ(file.write(bytes, 4), 4);
}

// Where the video stream header's length field lies: 32 bytes into the "strh" data of "vids";
// -1 when the file's first 64 KB hold none.
inline qint64 videoLengthOffset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray head = file.read(64 * 1024);
    for (qsizetype at = head.indexOf("strh"); at >= 0; at = head.indexOf("strh", at + 4)) {
        if (head.mid(at + 8, 4) == "vids") {
            return at + 8 + 32;
        }
    }
    return -1;
}

} // namespace ombrel::test
