/*
 * Writes a frame as an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header,
 * both little-endian, followed by the first plane byte for byte. The first plane must already hold
 * BGR rows, bottom row first, each padded to its stride.
 */
#include "avs2yuv/BmpWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace ombrel::avs {

namespace {

void put16(std::vector<char>& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::vector<char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

} // namespace

bool writeBmp(const std::string& path, const FrameView& frame, std::string& error) {
    // The pixel size is stride times height. For a stride of 304 and a height of 10, 3040 pixel
    // bytes follow the 54-byte header, giving a file size of 3094.
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(frame.strides[0]) * frame.height;
    const std::uint32_t offset = 14 + 40;
    std::vector<char> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, offset + pixelBytes);
    put32(header, 0);
    put32(header, offset);
    put32(header, 40);
    put32(header, static_cast<std::uint32_t>(frame.width));
    // A positive height tells readers the rows are stored bottom row first, which is the order
    // planes[0] must have.
    put32(header, static_cast<std::uint32_t>(frame.height));
    put16(header, 1);
    put16(header, 24);
    put32(header, 0); // BI_RGB
    put32(header, pixelBytes);
    put32(header, 2835); // 72 dots per inch
    put32(header, 2835);
    put32(header, 0);
    put32(header, 0);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        file.write(reinterpret_cast<const char*>(frame.planes[0]), pixelBytes);
    }
    // One check covers the open and both writes, because once a stream has failed it stays failed.
    if (!file) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace ombrel::avs
