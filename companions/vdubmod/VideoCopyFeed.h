#pragma once

#include "vdubmod/PacketReader.h"
#include "vdubmod/StreamFeed.h"

#include <cstdint>

namespace ombrel::vdub {

// The video stream of an AVI copied chunk for chunk: every frame of [first, first + count)
// becomes one chunk, a dropped (empty) frame an empty chunk, whatever its place, also at the end.
// A stream whose data ends early in a file that has lost its index (cut short) is an error,
// not a run of dropped frames.
class VideoCopyFeed : public StreamFeed {
public:
    VideoCopyFeed(const std::string& path, int videoStream, std::int64_t first, std::int64_t count);

    void addTo(MediaWriter& writer) override;
    std::optional<double> nextTime() override;
    void writeNext(MediaWriter& writer) override;

    // Frames written so far.
    std::int64_t framesDone() const { return written_; }

private:
    PacketReader reader_;
    Packet packet_ = newPacket();
    std::int64_t first_;
    std::int64_t count_;
    int outputStream_ = -1;
    bool buffered_ = false;
    bool readerDone_ = false;
    std::int64_t written_ = 0; // frames written, dropped ones included
};

} // namespace ombrel::vdub
