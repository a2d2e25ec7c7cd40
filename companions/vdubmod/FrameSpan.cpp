/*
 * Turns a frame subset into one contiguous span of frames, and that span into the stretch of audio
 * time it covers, so the audio only needs cutting at its two ends.
 */
#include "vdubmod/FrameSpan.h"

#include "vdubmod/RunnerError.h"

#include <algorithm>

namespace ombrel::vdub {

FrameRange frameSpan(const std::vector<FrameRange>& subset, std::int64_t frameCount) {
    if (subset.empty()) {
        return FrameRange{0, frameCount};
    }
    std::vector<FrameRange> ranges = subset;
    // Sorted by start, each range needs checking only against the span built so far.
    std::sort(ranges.begin(), ranges.end(),
              [](const FrameRange& a, const FrameRange& b) { return a.start < b.start; });
    FrameRange span = ranges.front();
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const FrameRange& next = ranges[i];
        // Touching or overlapping ranges merge: {0,10} and {10,5} give {0,15}, while {0,10} and
        // {12,5} leave a gap and throw.
        if (next.start > span.start + span.count) {
            throw RunnerError("A subset of separate frame ranges is not supported");
        }
        span.count = std::max(span.start + span.count, next.start + next.count) - span.start;
    }
    // The span is cut to the video: {90,20} of 100 frames gives {90,10}, and a start past the end
    // gives an empty range at frameCount.
    const std::int64_t first = std::min(span.start, frameCount);
    const std::int64_t end = std::min(span.start + span.count, frameCount);
    return FrameRange{first, end - first};
}

TimeWindow timeWindowOf(const FrameRange& span, std::int64_t frameCount, AVRational frameRate) {
    TimeWindow window;
    const double frameSeconds = av_q2d(av_inv_q(frameRate));
    window.start = double(span.start) * frameSeconds;
    // Only a span that stops short of the video's end sets an end. E.g. at 25 fps, frames {50,25}
    // of 100 give 2 s to 3 s.
    if (span.start + span.count < frameCount) {
        window.end = double(span.start + span.count) * frameSeconds;
    }
    return window;
}

} // namespace ombrel::vdub
