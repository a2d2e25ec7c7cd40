/*
 * Reads an uncompressed 24-bit BMP by reading header fields at fixed little-endian offsets. It
 * then copies each pixel row without its padding, reversing bottom-up files so the first row is
 * the top one.
 */
#include "Bitmap24.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ombrel::avs::plugins {

namespace {

constexpr int kMaxSide = 16384;

// The last byte is widened before its shift, since a byte of 128 or more shifted 24 places would
// overflow int.
std::uint32_t read32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
           static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::uint16_t read16(const std::vector<std::uint8_t>& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

} // namespace

Bitmap24 readBitmap24(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("the bitmap \"" + path + "\" cannot be read");
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    const auto refuse = [&](const std::string& why) {
        return std::runtime_error("\"" + path + "\" is not a 24-bit bitmap: " + why);
    };
    // 54 bytes cover the 14-byte file header and a 40-byte info header, so every field read below
    // lies inside the data.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') {
        throw refuse("it does not start with a bitmap header");
    }
    const std::uint32_t offset = read32(data, 10);
    const std::uint32_t headerSize = read32(data, 14);
    const auto width = static_cast<std::int32_t>(read32(data, 18));
    const auto height = static_cast<std::int32_t>(read32(data, 22));
    const std::uint16_t bitCount = read16(data, 28);
    const std::uint32_t compression = read32(data, 30);
    if (headerSize < 40) {
        throw refuse("its header is of an old kind");
    }
    if (bitCount != 24 || compression != 0) {
        throw refuse("it has " + std::to_string(bitCount) + " bits per pixel");
    }
    const bool topDown = height < 0;
    // A negative height marks top-down rows; it is negated in 64 bits so the smallest int32 does
    // not overflow.
    const std::int64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
    if (width <= 0 || rows <= 0 || width > kMaxSide || rows > kMaxSide) {
        throw refuse("its size " + std::to_string(width) + "x" + std::to_string(rows) +
                     " is not a picture size");
    }
    // Stored rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    const std::size_t rowSize = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // offset is checked first so data.size() - offset cannot wrap around.
    if (offset > data.size() || data.size() - offset < rowSize * static_cast<std::size_t>(rows)) {
        throw refuse("the file is shorter than its pixels");
    }
    Bitmap24 bitmap;
    bitmap.width = width;
    bitmap.height = static_cast<int>(rows);
    bitmap.pixels.resize(static_cast<std::size_t>(width) * 3 * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        // In a bottom-up file of 3 rows, top row y 0 comes from stored row 2.
        const int stored = topDown ? y : bitmap.height - 1 - y;
        std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * width * 3,
                    data.data() + offset + rowSize * stored, static_cast<std::size_t>(width) * 3);
    }
    return bitmap;
}

} // namespace ombrel::avs::plugins
