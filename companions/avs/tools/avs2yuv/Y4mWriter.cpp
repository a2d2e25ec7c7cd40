/*
 * Writes a YUV4MPEG2 stream. writeHeader runs once with the clip's size and rate. Then writeFrame
 * runs once per picture: it emits a FRAME marker, then the Y plane and the two half-size chroma
 * planes row by row, leaving out each plane's stride padding.
 */
#include "avs2yuv/Y4mWriter.h"

namespace ombrel::avs {

bool Y4mWriter::writeHeader(const VideoInfo& video) {
    return std::fprintf(file_, "YUV4MPEG2 W%d H%d F%lld:%lld Ip A1:1 C420jpeg\n", video.width,
                        video.height, static_cast<long long>(video.frameRate.num),
                        static_cast<long long>(video.frameRate.den)) > 0;
}

bool Y4mWriter::writeFrame(const FrameView& frame) {
    if (std::fputs("FRAME\n", file_) < 0) {
        return false;
    }
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma sizes round up, so a 5-pixel-wide picture has 3-pixel chroma rows.
        const int width = plane == 0 ? frame.width : (frame.width + 1) / 2;
        const int height = plane == 0 ? frame.height : (frame.height + 1) / 2;
        const std::uint8_t* row = frame.planes[plane];
        for (int y = 0; y < height; ++y, row += frame.strides[plane]) {
            if (std::fwrite(row, 1, width, file_) != static_cast<std::size_t>(width)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ombrel::avs
