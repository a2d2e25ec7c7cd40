#pragma once

#include "vdubmod/MediaWriter.h"

#include <optional>

namespace ombrel::vdub {

// One stream of an AVI being written. SaveAVI asks every feed for the time of its next packet and
// writes the earliest, so the streams leave the feeds interleaved by time and the muxer needs
// to hold back almost nothing.
class StreamFeed {
public:
    virtual ~StreamFeed() = default;

    // Adds the feed's stream to the file (before MediaWriter::open()).
    virtual void addTo(MediaWriter& writer) = 0;
    // Seconds from the start at which the next packet plays; none when the feed is done.
    virtual std::optional<double> nextTime() = 0;
    // Writes the packet that nextTime() announced.
    virtual void writeNext(MediaWriter& writer) = 0;
};

// Seconds of a timestamp in a time base.
inline double secondsOf(std::int64_t stamp, AVRational timeBase) {
    return double(stamp) * av_q2d(timeBase);
}

} // namespace ombrel::vdub
