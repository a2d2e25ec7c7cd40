#pragma once

#include "avs/frame/Image.h"

#include <cstdint>

namespace ombrel::avs {

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct YuvColour {
    std::uint8_t y = 16;
    std::uint8_t u = 128;
    std::uint8_t v = 128;
};

// BT.601 limited range, the matrix every YUV <-> RGB step of the frame server uses.
YuvColour toYuv601(RgbColour colour);

// `0xRRGGBB` as AviSynth writes colours ($000000 is black).
RgbColour rgbFromHex(std::uint32_t rrggbb);

// Copies pixels between two pictures of the same format and size.
void copyImage(const Image& source, const Image& target);

void fillImage(const Image& target, RgbColour colour);

// A 24-bit DIB pixel array (bottom row first, rows padded to 4 bytes) described as a top-down
// image with a negative row step, so that the scalers write it the right way up.
int bgr24RowSize(int width);
Image bottomUpBgr24(std::uint8_t* pixelArray, int width, int height);

} // namespace ombrel::avs
