#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ombrel::media {

// The timestamps of the first frames of a video, as the demuxer gave them (in decode order), in
// the stream's time base.
struct FrameTimes {
    std::vector<std::int64_t> presentation;
    // The decode time of the last frame read, when the container gives decode times.
    std::optional<std::int64_t> lastDecode;
    int timeBaseNum = 1;
    int timeBaseDen = 1;
};

// Whether the frames are shown at varying intervals. Times are rounded to the container's clock
// (Matroska's milliseconds make 23.976 frames per second alternate between 41 and 42 ms), so
// only gaps that stray from the usual one by more than 2 ms and more than a tick count; two
// such gaps make the rate variable.
bool frameRateVaries(const FrameTimes& times);

} // namespace ombrel::media
