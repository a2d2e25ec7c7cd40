/*
 * Provides small pixel helpers shared by the filters: the BT.601 limited-range RGB to YUV matrix
 * in 8.8 fixed point, hex colour unpacking, row-by-row copy and fill that follow each image's own
 * linesize, and the description of a bottom-up 24-bit DIB as an Image.
 */
#include "avs/frame/ImageOps.h"

#include <algorithm>
#include <cstring>

namespace ombrel::avs {

namespace {

std::uint8_t clampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

YuvColour toYuv601(RgbColour c) {
    const int r = c.red;
    const int g = c.green;
    const int b = c.blue;
    YuvColour yuv;
    // The coefficients are the BT.601 weights times 256, and the +128 rounds before the shift.
    // White (255,255,255) gives Y = 16 + (56228 >> 8) = 235 with U = V = 128, and black gives 16,
    // 128, 128.
    yuv.y = clampByte(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
    yuv.u = clampByte(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
    yuv.v = clampByte(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
    return yuv;
}

RgbColour rgbFromHex(std::uint32_t rrggbb) {
    // Each cast keeps the low byte after the shift, so 0xFF8000 gives red 255, green 128 and blue
    // 0.
    return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
            static_cast<std::uint8_t>(rrggbb)};
}

void copyImage(const Image& source, const Image& target) {
    for (int plane = 0; plane < source.planeCount(); ++plane) {
        // Only the visible bytes of each row are copied, so the two pictures may differ in
        // linesize and row padding; the source's size drives the loops.
        const int bytes = source.planeWidthInBytes(plane);
        const std::uint8_t* from = source.data[plane];
        std::uint8_t* to = target.data[plane];
        for (int row = 0; row < source.planeHeight(plane); ++row) {
            std::memcpy(to, from, bytes);
            from += source.linesize[plane];
            to += target.linesize[plane];
        }
    }
}

void fillImage(const Image& target, RgbColour colour) {
    // Empty pictures return before any store, because the packed path below writes the first row
    // without further checks.
    if (target.width <= 0 || target.height <= 0) {
        return;
    }
    if (target.format == PixelFormat::Yuv420p) {
        // The colour is converted once, and each plane is set to its single value, with the chroma
        // planes at their rounded-up half size.
        const YuvColour yuv = toYuv601(colour);
        const std::uint8_t values[3] = {yuv.y, yuv.u, yuv.v};
        for (int plane = 0; plane < 3; ++plane) {
            for (int row = 0; row < target.planeHeight(plane); ++row) {
                std::memset(target.data[plane] +
                                static_cast<std::ptrdiff_t>(row) * target.linesize[plane],
                            values[plane], target.planeWidthInBytes(plane));
            }
        }
        return;
    }
    const int bytesPerPixel = target.format == PixelFormat::Rgb32 ? 4 : 3;
    // Both packed formats store bytes as B, G, R; the fourth byte is zero and only Rgb32 copies
    // it.
    const std::uint8_t pixel[4] = {colour.blue, colour.green, colour.red, 0};
    // The first row pixel by pixel, every other row copied from it: borders are whole bands of
    // one colour, and a row copy costs a fraction of the pixels' own stores.
    const std::size_t rowBytes = static_cast<std::size_t>(target.width) * bytesPerPixel;
    std::uint8_t* first = target.data[0];
    for (int x = 0; x < target.width; ++x) {
        std::memcpy(first + x * bytesPerPixel, pixel, bytesPerPixel);
    }
    for (int row = 1; row < target.height; ++row) {
        // Rows are addressed through linesize, so a negative step (bottom-up BGR24) walks
        // backwards through memory to the first row of the array.
        std::memcpy(target.data[0] + static_cast<std::ptrdiff_t>(row) * target.linesize[0], first,
                    rowBytes);
    }
}

int bgr24RowSize(int width) {
    // Rounds 3 bytes per pixel up to a multiple of 4: width 5 gives 15, which becomes 16, and
    // width 4 gives 12.
    return (width * 3 + 3) / 4 * 4;
}

Image bottomUpBgr24(std::uint8_t* pixelArray, int width, int height) {
    Image image;
    image.format = PixelFormat::Bgr24BottomUp;
    image.width = width;
    image.height = height;
    const int rowSize = bgr24RowSize(width);
    // data[0] points at the last row in memory, which is the top of the picture; a height of 0
    // clamps it to the start of the array.
    image.data[0] = pixelArray + static_cast<std::ptrdiff_t>(std::max(height - 1, 0)) * rowSize;
    image.linesize[0] = -rowSize;
    return image;
}

} // namespace ombrel::avs
