#pragma once

#include "vdubmod/PacketReader.h"
#include "vdubmod/StreamFeed.h"

#include <limits>
#include <memory>

namespace ombrel::vdub {

// The part of the video an operation covers, in seconds: audio before `start` (when that is
// not the beginning) is left out, audio from `end` on too, and what remains moves to the front.
struct TimeWindow {
    double start = 0;
    double end = std::numeric_limits<double>::infinity();
};

// An audio stream copied packet for packet (no decoding) from a reader that has selected it.
class AudioCopyFeed : public StreamFeed {
public:
    AudioCopyFeed(std::unique_ptr<PacketReader> reader, TimeWindow window);

    void addTo(MediaWriter& writer) override;
    std::optional<double> nextTime() override;
    void writeNext(MediaWriter& writer) override;

private:
    std::unique_ptr<PacketReader> reader_;
    TimeWindow window_;
    Packet packet_ = newPacket();
    bool buffered_ = false;
    bool done_ = false;
    double time_ = 0;
    std::int64_t shift_ = 0; // the window's start in the stream's time base
    std::int64_t lastDts_ = AV_NOPTS_VALUE;
    int outputStream_ = -1;
};

} // namespace ombrel::vdub
