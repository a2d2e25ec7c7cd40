#pragma once

#include "avs/api/FrameServer.h"

#include <cstdint>

namespace ombrel::avs {

// A picture's pixels in memory, without owning them. Yuv420p has three planes, Rgb32 one.
struct Image {
    PixelFormat format = PixelFormat::Yuv420p;
    int width = 0;
    int height = 0;
    std::uint8_t* data[3] = {nullptr, nullptr, nullptr};
    int linesize[3] = {0, 0, 0};

    int planeCount() const { return format == PixelFormat::Yuv420p ? 3 : 1; }
    int planeWidthInBytes(int plane) const;
    int planeHeight(int plane) const;

    // The rectangle (x, y, w, h) of this picture, sharing its pixels. For Yuv420p, x, y, w and h
    // are even so that the chroma planes stay aligned with the luma plane.
    Image region(int x, int y, int w, int h) const;
};

} // namespace ombrel::avs
