#pragma once

#include <QString>
#include <optional>

namespace ombrel {

// The header fields of a Windows bitmap file that the logo checks need.
struct BitmapHeader {
    qint32 width = 0;
    qint32 height = 0; // negative for a bitmap stored top row first
    quint16 bitCount = 0;
    bool operator==(const BitmapHeader&) const = default;
};

// Reads the file header and the start of the info header: "BM", file size, reserved words, pixel
// offset, info header size, width, height, planes and bit count, little-endian. Nothing when the
// file cannot be read, does not begin with "BM" or ends before the bit count.
std::optional<BitmapHeader> readBitmapHeader(const QString& path);

inline constexpr char notValidBitmapText[] = "The file is not a valid bitmap!";

} // namespace ombrel
