/*
 * Reads header fields from the fixed byte offsets of the conventional AVI layout, so the
 * chunk-walking analysis can be compared with an independent reading. readFixedLayout reads the
 * first MiB and takes the main-header fields at fixed positions. It then steps from stream list to
 * stream list using each list's declared size, with each format chunk assumed to follow its stream
 * header directly. The first stream is taken as video. Audio is collected from the second and
 * third streams only while their type code is "auds", and the fourth stream is only tested for
 * being audio. Reads past the buffered bytes come back empty, and that ends the walk or fails the
 * call.
 */
#pragma once

// A reference reader that takes every header field from the offsets of the classic AVI layout,
// where the stream lists follow one another and each format chunk follows its stream header.
// For a file in that layout, the chunk-walking analysis must give exactly what this reads.

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>

namespace ombrel::test {

struct FixedLayoutAudio {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t averageBytesPerSecond = 0;
};

struct FixedLayoutFields {
    std::uint32_t riffSize = 0;
    std::uint32_t microSecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    QString handler;
    std::optional<FixedLayoutAudio> firstAudio;
    std::optional<FixedLayoutAudio> secondAudio;
    bool fourthIsAudio = false;
};

// The result is nullopt if the file cannot be opened, is not an AVI form, or the first stream
// header lies beyond the bytes read.
inline std::optional<FixedLayoutFields> readFixedLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(1 << 20);
    // Reads a little-endian value. It returns nothing if the four bytes are not all inside the
    // buffered MiB.
    const auto u32 = [&bytes](std::uint64_t at) -> std::optional<std::uint32_t> {
        if (at + 4 > std::uint64_t(bytes.size())) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
        return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
    };
    const auto u16 = [&](std::uint64_t at) -> std::optional<std::uint16_t> {
        if (at + 2 > std::uint64_t(bytes.size())) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    };
    const auto code = [&bytes](std::uint64_t at) {
        return QString::fromLatin1(bytes.mid(qsizetype(at), 4));
    };
    // 72 bytes cover the main-header fields read below, the last being the height at offsets 68 to
    // 71.
    if (bytes.mid(8, 4) != "AVI " || bytes.size() < 72) {
        return std::nullopt;
    }
    FixedLayoutFields fields;
    fields.riffSize = *u32(4);
    // h is the avih chunk's size. Its data begins at offset 32, so the frame time is at 32, the
    // frame count at 32 + 16 = 48, and width and height at 64 and 68. With the usual h = 56, the
    // first stream list starts at 88 and its handler code sits at 56 + h = 112.
    const std::uint64_t h = *u32(28);
    fields.microSecondsPerFrame = *u32(32);
    fields.totalFrames = *u32(48);
    fields.width = *u32(64);
    fields.height = *u32(68);
    // s1 is the size of the first stream list, found 4 bytes past that list's start at 32 + h.
    const auto s1 = u32(h + 36);
    if (!s1) {
        return std::nullopt;
    }
    fields.handler = code(h + 56);
    // The second list starts at 40 + h + s1. Its LIST header, strl type and strh header add 20
    // more bytes, so p2 lands on the second stream header's type code.
    const std::uint64_t p2 = h + *s1 + 60;
    // p is the start of a stream header's data and hSize that header's size. The format chunk's
    // data then begins 8 bytes after the header data ends, with the tag at 0, channels at 2, the
    // sample rate at 4 and the average byte rate at 8.
    const auto readAudio = [&](std::uint64_t p,
                               std::uint64_t hSize) -> std::optional<FixedLayoutAudio> {
        const auto tag = u16(p + hSize + 8);
        const auto channels = u16(p + hSize + 10);
        const auto rate = u32(p + hSize + 12);
        const auto average = u32(p + hSize + 16);
        if (!tag || !channels || !rate || !average) {
            return std::nullopt;
        }
        return FixedLayoutAudio{*tag, *channels, *rate, *average};
    };
    if (code(p2) != "auds") {
        return fields;
    }
    fields.firstAudio = readAudio(p2, *u32(p2 - 4));
    // s2 is the second list's size. Skipping its 8-byte header plus s2 reaches the third list, and
    // the same 20-byte step puts p3 on its type code.
    const auto s2 = u32(h + *s1 + 44);
    const std::uint64_t p3 = p2 + *s2 + 8;
    if (code(p3) != "auds") {
        return fields;
    }
    fields.secondAudio = readAudio(p3, *u32(p3 - 4));
    // The third list starts 12 bytes before p2 + s2, so its size field is at p2 + s2 - 8. The
    // fourth type code is then 8 + s3 past p3.
    const auto s3 = u32(p2 + *s2 - 8);
    fields.fourthIsAudio = code(p3 + *s3 + 8) == "auds";
    return fields;
}

} // namespace ombrel::test
