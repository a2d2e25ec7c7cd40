#pragma once

#include "avs/api/FrameServer.h"

#include <cstdio>
#include <string>

namespace ombrel::avs {

// Writes 4:2:0 pictures as a YUV4MPEG2 stream, the format Linux video tools read from a pipe.
class Y4mWriter {
public:
    explicit Y4mWriter(std::FILE* file) : file_(file) {}

    bool writeHeader(const VideoInfo& video);
    bool writeFrame(const FrameView& frame);

private:
    std::FILE* file_;
};

} // namespace ombrel::avs
