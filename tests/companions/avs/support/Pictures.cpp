/*
 * Converts frames between the frame server's strided planes and tightly packed byte vectors, reads
 * packed frames back from raw files, and compares two packed pictures by PSNR. packedSize fixes
 * the byte count that both packedPixels and readRawFrames use. Because of that, a frame served by
 * the program and one read from an FFmpeg raw file compare byte for byte, and psnr takes two such
 * vectors directly.
 */
#include "companions/avs/support/Pictures.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace ombrel::avs::test {

// Chroma planes round half sizes up: 175x143 in 4:2:0 is 25025 luma bytes plus 2*88*72 = 12672
// chroma bytes. Any format other than 4:2:0 and RGB32 counts three bytes a pixel.
std::size_t packedSize(PixelFormat format, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    switch (format) {
    case PixelFormat::Yuv420p:
        return pixels + 2 * static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
    case PixelFormat::Rgb32:
        return pixels * 4;
    default:
        return pixels * 3;
    }
}

std::vector<std::uint8_t> packedPixels(const FrameView& frame) {
    std::vector<std::uint8_t> out;
    out.reserve(packedSize(frame.format, frame.width, frame.height));
    const int planes = frame.format == PixelFormat::Yuv420p ? 3 : 1;
    for (int plane = 0; plane < planes; ++plane) {
        // Formats other than 4:2:0 are one plane of width*4 (RGB32) or width*3 bytes a row. Only
        // rowBytes of each row are copied, so any stride padding beyond them is dropped.
        int rowBytes = frame.width * (frame.format == PixelFormat::Rgb32 ? 4 : 3);
        int rows = frame.height;
        if (frame.format == PixelFormat::Yuv420p) {
            rowBytes = plane == 0 ? frame.width : (frame.width + 1) / 2;
            rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
        }
        for (int y = 0; y < rows; ++y) {
            // The offset is computed in ptrdiff_t, so a large y*stride does not overflow int
            // arithmetic.
            const std::uint8_t* row =
                frame.planes[plane] + static_cast<std::ptrdiff_t>(y) * frame.strides[plane];
            out.insert(out.end(), row, row + rowBytes);
        }
    }
    return out;
}

std::vector<std::vector<std::uint8_t>> readRawFrames(const std::string& path, PixelFormat format,
                                                     int width, int height) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::ifstream file(path, std::ios::binary);
    const std::size_t size = packedSize(format, width, height);
    for (;;) {
        std::vector<std::uint8_t> frame(size);
        // Only whole frames are kept: a short last frame fails the read and is dropped, and a file
        // that cannot be opened yields no frames.
        if (!file.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(size))) {
            break;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
            PixelFormat format) {
    // Mismatched sizes or empty input return 0 rather than a comparison.
    if (a.size() != b.size() || a.empty()) {
        return 0;
    }
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Every fourth RGB32 byte is skipped, so count is three quarters of the size.
        if (format == PixelFormat::Rgb32 && i % 4 == 3) {
            continue;
        }
        const double difference = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += difference * difference;
        ++count;
    }
    // Equal pictures would divide by a zero mean error, so they return infinity.
    if (sum == 0) {
        return std::numeric_limits<double>::infinity();
    }
    // For example, a mean square error of 6.5 gives 10*log10(65025/6.5), about 40.0 dB.
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(count)));
}

} // namespace ombrel::avs::test
