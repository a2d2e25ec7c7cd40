#pragma once

#include "vdubmod/PictureSource.h"
#include "vdubmod/StreamFeed.h"
#include "xvid/XvidEncoder.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>

namespace ombrel::vdub {

// Frames [first, first + count) of a picture source compressed with XviD: one chunk a frame, in
// the codec's order, key frames marked. The first pass's statistics are complete once the feed
// is done.
class VideoEncodeFeed : public StreamFeed {
public:
    // Throws RunnerError when XviD is missing or refuses the settings.
    VideoEncodeFeed(PictureSource& source, const XvidSettings& settings, std::int64_t first,
                    std::int64_t count);

    void addTo(MediaWriter& writer) override;
    std::optional<double> nextTime() override;
    void writeNext(MediaWriter& writer) override;

    std::int64_t framesDone() const { return written_; }

private:
    // Compresses pictures until a packet is ready or the stream is flushed.
    void fill();

    PictureSource& source_;
    std::shared_ptr<const XvidLibrary> library_;
    std::unique_ptr<XvidEncoder> encoder_;
    XvidEncoderFormat format_;
    AVRational timeBase_{1, 25};
    std::int64_t first_;
    std::int64_t count_;
    std::int64_t taken_ = 0;
    std::int64_t written_ = 0;
    bool flushed_ = false;
    std::vector<XvidPacket> ready_;
    std::deque<XvidPacket> queue_;
    int outputStream_ = -1;
    std::filesystem::path firstPassStats_; // first pass only
};

} // namespace ombrel::vdub
