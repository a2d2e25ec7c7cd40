#pragma once

#include "vdubmod/AudioCopyFeed.h"
#include "vdubmod/JobSettings.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <vector>

namespace ombrel::vdub {

// The frames an operation covers: the subset's ranges joined and cut to the video's length
// (an empty subset covers every frame). Throws RunnerError for ranges that leave gaps, which
// would need cutting the audio into pieces.
FrameRange frameSpan(const std::vector<FrameRange>& subset, std::int64_t frameCount);

// The audio that goes with those frames: all of it when they run to the video's end.
TimeWindow timeWindowOf(const FrameRange& span, std::int64_t frameCount, AVRational frameRate);

} // namespace ombrel::vdub
