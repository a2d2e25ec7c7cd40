/*
 * Computes plane geometry and sub-rectangle views for the pixel formats. Native has no layout and
 * gives zero bytes per row.
 */
#include "avs/frame/Image.h"

namespace ombrel::avs {

int Image::planeWidthInBytes(int plane) const {
    switch (format) {
    case PixelFormat::Yuv420p:
        // Chroma widths round up: a width of 5 gives 3 chroma bytes per row.
        return plane == 0 ? width : (width + 1) / 2;
    case PixelFormat::Rgb32:
        return width * 4;
    case PixelFormat::Bgr24BottomUp:
        return width * 3;
    case PixelFormat::Native:
        break;
    }
    return 0;
}

int Image::planeHeight(int plane) const {
    return format == PixelFormat::Yuv420p && plane > 0 ? (height + 1) / 2 : height;
}

Image Image::region(int x, int y, int w, int h) const {
    Image part = *this;
    part.width = w;
    part.height = h;
    if (format == PixelFormat::Yuv420p) {
        part.data[0] = data[0] + static_cast<std::ptrdiff_t>(y) * linesize[0] + x;
        for (int plane = 1; plane < 3; ++plane) {
            part.data[plane] =
                data[plane] + static_cast<std::ptrdiff_t>(y / 2) * linesize[plane] + x / 2;
        }
    } else {
        // With the negative linesize of a Bgr24BottomUp image, the same arithmetic still steps y
        // rows down the picture.
        const int bytesPerPixel = format == PixelFormat::Rgb32 ? 4 : 3;
        part.data[0] = data[0] + static_cast<std::ptrdiff_t>(y) * linesize[0] + x * bytesPerPixel;
    }
    return part;
}

} // namespace ombrel::avs
