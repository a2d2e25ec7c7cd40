/*
 * Turns frame-server pictures into packed DIB pixel arrays. deliverableFormat decides which header
 * a decoder will fill, and decodedFrame then copies rows into that layout, reversing the row order
 * where the source and target orders differ.
 */
#include "platform/avifile/AviFileDib.h"

#include <cstdlib>
#include <cstring>

namespace ombrel {

namespace {

int rowSize(int width, int bitCount) {
    // Bytes per row, rounded up to a multiple of 4: width 3 at 24 bits gives 9 bytes, rounded to
    // 12.
    return (width * bitCount / 8 + 3) / 4 * 4;
}

} // namespace

std::optional<BitmapInfoHeader> deliverableFormat(const BitmapInfoHeader* wanted, int width,
                                                  int height) {
    if (!wanted) {
        BitmapInfoHeader header;
        header.biWidth = width;
        header.biHeight = height;
        header.biBitCount = 24;
        header.biSizeImage = static_cast<std::uint32_t>(rowSize(width, 24)) * height;
        return header;
    }
    const bool fits =
        wanted->biCompression == BI_RGB && (wanted->biBitCount == 24 || wanted->biBitCount == 32) &&
        wanted->biWidth == width && std::abs(wanted->biHeight) == height && wanted->biPlanes == 1;
    if (!fits) {
        return std::nullopt;
    }
    // The request is returned unchanged, so a negative height asking for top-down rows reaches
    // decodedFrame with its sign.
    return *wanted;
}

DecodedFrame decodedFrame(const BitmapInfoHeader& format, const avs::FrameView& frame) {
    const int bytesPerPixel = format.biBitCount / 8;
    const int rows = frame.height;
    const int size = rowSize(frame.width, format.biBitCount);
    DecodedFrame decoded{format, QByteArray(static_cast<qsizetype>(size) * rows, '\0')};
    char* pixels = decoded.pixels.data();
    const bool bottomUp = format.biHeight > 0;
    if (bytesPerPixel == 3 && bottomUp) {
        // The picture already is a DIB pixel array.
        std::memcpy(pixels, frame.planes[0], static_cast<std::size_t>(size) * rows);
        return decoded;
    }
    // Example with 3 rows: for a 32-bit bottom-up target, source row 0 is the top, so topRow is 0
    // and targetRow is 2. For a 24-bit top-down target, source row 0 is the bottom, so topRow is 2
    // and targetRow is 2.
    for (int row = 0; row < rows; ++row) {
        // Source rows: Bgr24BottomUp is stored bottom first, Rgb32 top first.
        const bool sourceBottomUp = bytesPerPixel == 3;
        const int topRow = sourceBottomUp ? rows - 1 - row : row;
        const int targetRow = bottomUp ? rows - 1 - topRow : topRow;
        // Only width × bytesPerPixel bytes are copied per row; the padding keeps the zeros the
        // buffer was created with.
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(targetRow) * size,
                    frame.planes[0] + static_cast<std::ptrdiff_t>(row) * frame.strides[0],
                    static_cast<std::size_t>(frame.width) * bytesPerPixel);
    }
    return decoded;
}

} // namespace ombrel
