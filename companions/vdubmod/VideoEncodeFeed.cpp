/*
 * Encodes frames first..first+count-1 of a PictureSource with XviD and feeds them out as an MPEG-4
 * stream. The constructor loads the codec and starts the encoder with the source's format. fill()
 * passes pictures through compress() and, once every picture is in, flushes and ends the encoder.
 * Packets wait in queue_, and writeNext() stamps each one with written_, one frame-rate tick per
 * chunk.
 */
#include "vdubmod/VideoEncodeFeed.h"

#include "vdubmod/RunnerError.h"

#include <cstring>
#include <filesystem>

namespace ombrel::vdub {

namespace {

[[noreturn]] void codecFailed(const QString& text) {
    throw RunnerError("XviD: " + text.toStdString());
}

} // namespace

VideoEncodeFeed::VideoEncodeFeed(PictureSource& source, const XvidSettings& settings,
                                 std::int64_t first, std::int64_t count)
    : source_(source), first_(first), count_(count) {
    QString error;
    library_ = XvidLibrary::loadDefault(&error);
    if (!library_) {
        throw RunnerError("The XviD codec cannot be loaded: " + error.toStdString());
    }
    format_ = source_.format();
    encoder_ = std::make_unique<XvidEncoder>(library_);
    if (!encoder_->begin(settings, format_)) {
        codecFailed(encoder_->errorText());
    }
    if (settings.mode == 1) {
        firstPassStats_ = std::filesystem::path(settings.stats.toStdString());
    }
    // Inverts the frame rate, so that one tick is one frame: at 25/1 fps, a tick is 1/25 s.
    timeBase_ = AVRational{int(format_.rateDenominator), int(format_.rateNumerator)};
}

void VideoEncodeFeed::addTo(MediaWriter& writer) {
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (!parameters) {
        throw RunnerError("Out of memory");
    }
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_MPEG4;
    parameters->codec_tag = encoder_->fourcc();
    parameters->width = format_.width;
    parameters->height = format_.height;
    parameters->format = AV_PIX_FMT_YUV420P;
    parameters->bits_per_coded_sample = 24;
    outputStream_ = writer.addStream(parameters, timeBase_);
    avcodec_parameters_free(&parameters);
}

// Keeps feeding pictures while the queue is empty and ready_ has produced nothing. After the
// flush, flushed_ ends the loop even when the flush returned no packets.
void VideoEncodeFeed::fill() {
    while (queue_.empty() && !flushed_) {
        if (taken_ < count_) {
            const XvidPicture picture = source_.picture(first_ + taken_);
            if (!encoder_->compress(picture, ready_)) {
                codecFailed(encoder_->errorText());
            }
            ++taken_;
        } else {
            if (!encoder_->flush(ready_)) {
                codecFailed(encoder_->errorText());
            }
            // Ending writes out the first pass's statistics.
            encoder_->end();
            // firstPassStats_ is set only in mode 1, so only a first pass checks after end() that
            // its statistics file exists.
            if (!firstPassStats_.empty() && !std::filesystem::exists(firstPassStats_)) {
                throw RunnerError("XviD: the first pass's statistics file \"" +
                                  firstPassStats_.string() + "\" was not written");
            }
            flushed_ = true;
        }
        for (XvidPacket& packet : ready_) {
            queue_.push_back(std::move(packet));
        }
        ready_.clear();
    }
}

std::optional<double> VideoEncodeFeed::nextTime() {
    fill();
    if (queue_.empty() && written_ < count_) {
        // Every frame in is a chunk out, or the audio would drift from the picture: should the
        // codec hand out fewer, the rest are dropped frames.
        queue_.push_back(XvidPacket{});
    }
    if (queue_.empty()) {
        return std::nullopt;
    }
    return secondsOf(written_, timeBase_);
}

void VideoEncodeFeed::writeNext(MediaWriter& writer) {
    const XvidPacket& next = queue_.front();
    Packet packet = newPacket();
    // A packet without bytes, such as the one nextTime() adds, is written with no payload as a
    // dropped-frame chunk.
    if (!next.bytes.isEmpty()) {
        checkFfmpeg(av_new_packet(packet.get(), int(next.bytes.size())), "Out of memory");
        std::memcpy(packet->data, next.bytes.constData(), std::size_t(next.bytes.size()));
    }
    if (next.keyFrame) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    packet->stream_index = outputStream_;
    packet->dts = packet->pts = written_;
    packet->duration = 1;
    av_packet_rescale_ts(packet.get(), timeBase_, writer.streamTimeBase(outputStream_));
    // Popped only after its bytes and flags have been copied, because next refers into the queue.
    queue_.pop_front();
    writer.write(packet.get());
    ++written_;
}

} // namespace ombrel::vdub
