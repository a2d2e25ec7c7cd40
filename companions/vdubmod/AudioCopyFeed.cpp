/*
 * Feeds one audio stream's packets, unchanged, to a MediaWriter within a time window. nextTime()
 * reads ahead until it holds a packet inside the window, restamps it to count from zero and
 * returns its time in seconds. writeNext() then sends that held packet, so it belongs only after
 * nextTime returned a value.
 */
#include "vdubmod/AudioCopyFeed.h"

#include <cmath>

namespace ombrel::vdub {

AudioCopyFeed::AudioCopyFeed(std::unique_ptr<PacketReader> reader, TimeWindow window)
    : reader_(std::move(reader)), window_(window) {
    const AVRational timeBase = reader_->stream()->time_base;
    // For a window starting at 2.0 s in a 1/48000 time base, shift_ is 96000.
    shift_ = std::llround(window_.start / av_q2d(timeBase));
}

void AudioCopyFeed::addTo(MediaWriter& writer) {
    outputStream_ = writer.addStream(reader_->stream()->codecpar, reader_->stream()->time_base);
}

std::optional<double> AudioCopyFeed::nextTime() {
    const AVRational timeBase = reader_->stream()->time_base;
    while (!buffered_ && !done_) {
        if (!reader_->next(packet_.get())) {
            done_ = true;
            break;
        }
        std::int64_t stamp = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
        if (stamp == AV_NOPTS_VALUE) {
            // A packet without a time plays right after the one before.
            stamp = lastDts_ == AV_NOPTS_VALUE ? shift_ : lastDts_ + 1;
        }
        const double seconds = secondsOf(stamp, timeBase);
        if (seconds >= window_.end) {
            done_ = true;
            break;
        }
        // A window from the start keeps what a stream holds before 0 (an encoder's priming).
        if (window_.start > 0 && seconds < window_.start) {
            continue;
        }
        // Restamped times never go below 0 and rise by at least one tick per packet. A priming
        // packet at -1024 with a zero window start becomes 0.
        stamp = std::max(stamp - shift_, lastDts_ == AV_NOPTS_VALUE ? 0 : lastDts_ + 1);
        packet_->dts = packet_->pts = stamp;
        lastDts_ = stamp;
        time_ = secondsOf(stamp, timeBase);
        buffered_ = true;
    }
    if (!buffered_) {
        return std::nullopt;
    }
    return time_;
}

void AudioCopyFeed::writeNext(MediaWriter& writer) {
    packet_->stream_index = outputStream_;
    packet_->pos = -1;
    av_packet_rescale_ts(packet_.get(), reader_->stream()->time_base,
                         writer.streamTimeBase(outputStream_));
    writer.write(packet_.get());
    buffered_ = false;
}

} // namespace ombrel::vdub
