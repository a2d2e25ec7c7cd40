#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::avs::plugins {

// A 24-bit Windows bitmap's pixels, top row first, B, G, R per pixel without padding.
struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads an uncompressed 24-bit BMP file (bottom-up or top-down). Throws std::runtime_error
// naming the file and what is wrong with it.
Bitmap24 readBitmap24(const std::string& path);

} // namespace ombrel::avs::plugins
