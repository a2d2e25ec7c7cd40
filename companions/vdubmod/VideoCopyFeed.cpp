/*
 * Copies one AVI video stream as stored and renumbers frames first..first+count-1 from zero.
 * nextTime() reads ahead until one packet is buffered. It skips frames already passed and stops at
 * the first frame past the range. writeNext() writes that packet, or an empty chunk while the
 * frame due has no packet. written_ counts both kinds, so the output frame number is always
 * written_.
 */
#include "vdubmod/VideoCopyFeed.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

VideoCopyFeed::VideoCopyFeed(const std::string& path, int videoStream, std::int64_t first,
                             std::int64_t count)
    : reader_(path, {}, PacketReader::Chunks::AsStored), first_(first), count_(count) {
    reader_.select(videoStream);
}

void VideoCopyFeed::addTo(MediaWriter& writer) {
    outputStream_ = writer.addStream(reader_.stream()->codecpar, reader_.stream()->time_base);
}

std::optional<double> VideoCopyFeed::nextTime() {
    while (!buffered_ && !readerDone_) {
        if (!reader_.next(packet_.get())) {
            readerDone_ = true;
            break;
        }
        // In an AVI every chunk of the stream is one tick: the timestamp is the frame number.
        const std::int64_t frame =
            packet_->dts != AV_NOPTS_VALUE ? packet_->dts : first_ + written_;
        // A packet for a frame that is already written or lies before first_ is dropped unread.
        if (frame < first_ + written_) {
            continue;
        }
        if (frame >= first_ + count_) {
            readerDone_ = true;
            break;
        }
        packet_->dts = packet_->pts = frame - first_;
        buffered_ = true;
    }
    if (!buffered_ && written_ >= count_) {
        return std::nullopt;
    }
    // The early end counts as damage only when the reader could not rely on an index. With an
    // index, the frames missing at the end become empty chunks.
    if (!buffered_ && !reader_.readPacketsWereIndexed()) {
        throw RunnerError("The video of \"" + reader_.path() + "\" ends at frame " +
                          std::to_string(first_ + written_) + " of " +
                          std::to_string(first_ + count_) + ": the file is damaged or incomplete");
    }
    // Reports the time of the frame due (written_), not of the buffered packet, so that gaps are
    // filled in order.
    return secondsOf(written_, reader_.stream()->time_base);
}

void VideoCopyFeed::writeNext(MediaWriter& writer) {
    if (!buffered_ || packet_->dts > written_) {
        // The frame here was dropped in the source (or the source ends early): an empty chunk.
        Packet empty = newPacket();
        empty->stream_index = outputStream_;
        empty->dts = empty->pts = written_;
        empty->duration = 1;
        av_packet_rescale_ts(empty.get(), reader_.stream()->time_base,
                             writer.streamTimeBase(outputStream_));
        writer.write(empty.get());
        ++written_;
        return;
    }
    packet_->stream_index = outputStream_;
    packet_->duration = 1;
    packet_->pos = -1;
    av_packet_rescale_ts(packet_.get(), reader_.stream()->time_base,
                         writer.streamTimeBase(outputStream_));
    writer.write(packet_.get());
    buffered_ = false;
    ++written_;
}

} // namespace ombrel::vdub
