#pragma once

#include "avs/api/FrameServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::avs::test {

// A picture's pixels packed without row padding: for YUV 4:2:0 the Y, U and V planes one after
// the other (as FFmpeg's rawvideo writes them), for RGB32 B, G, R, A per pixel, for a DIB the
// rows as stored (bottom first), padding dropped.
std::vector<std::uint8_t> packedPixels(const FrameView& frame);

std::size_t packedSize(PixelFormat format, int width, int height);

// Reads frames of raw pixels written by `ffmpeg ... -f rawvideo`.
std::vector<std::vector<std::uint8_t>> readRawFrames(const std::string& path, PixelFormat format,
                                                     int width, int height);

// Peak signal-to-noise ratio in dB of two pictures of the same layout; infinity when equal.
// For RGB32 the unused fourth byte is left out.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
            PixelFormat format = PixelFormat::Yuv420p);

} // namespace ombrel::avs::test
