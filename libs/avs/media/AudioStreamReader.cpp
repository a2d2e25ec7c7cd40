/*
 * Decodes the first audio stream of a file into a buffer of interleaved signed 16-bit samples and
 * serves sample ranges from it. The constructor opens the demuxer, single-threaded decoder and a
 * libswresample context that changes only sample format and channel layout, never the rate. `read`
 * seeks or decodes forward; `decodeMore` feeds packets to the decoder and `appendConverted`
 * converts each frame onto `buffer_`. `buffer_` holds samples from `bufferStart_` on, and
 * `positioned_` says whether `bufferStart_` is known yet: after opening or `seekTo`, the first
 * decoded frame's timestamp sets it.
 */
#include "avs/media/AudioStreamReader.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace ombrel::avs {

namespace {

// A read this far past the decoded samples seeks instead of decoding its way there.
constexpr std::int64_t kSeekDistanceSeconds = 2;
// A seek lands this long before the wanted sample: lossy decoders (MP3's overlapping frames and
// bit reservoir) need some packets before their output is right again.
constexpr std::int64_t kPrerollDivisor = 4; // a quarter of a second

} // namespace

// Attached pictures are not counted as streams, as in `firstStreamOf`.
bool AudioStreamReader::hasAudio(const AVFormatContext& format) {
    return firstStreamOf(format, AVMEDIA_TYPE_AUDIO) >= 0;
}

AudioStreamReader::AudioStreamReader(const std::string& path)
    : path_(path), packet_(av_packet_alloc()), decoded_(av_frame_alloc()) {
    if (!packet_ || !decoded_) {
        throw std::bad_alloc();
    }
    format_ = openMediaFile(path_);
    streamIndex_ = firstStreamOf(*format_, AVMEDIA_TYPE_AUDIO);
    if (streamIndex_ < 0) {
        throw MediaError("\"" + path_ + "\" has no audio stream");
    }
    // With every other stream discarded, the demuxer drops their packets, so `decodeMore` mostly
    // reads audio; it still checks `stream_index`.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        format_->streams[i]->discard =
            static_cast<int>(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVStream& stream = *format_->streams[streamIndex_];
    decoder_ = openDecoder(stream, 1, path_);
    sampleRate_ = decoder_->sample_rate;
    channels_ = decoder_->ch_layout.nb_channels;
    if (sampleRate_ <= 0 || channels_ <= 0) {
        throw MediaError("the audio stream of \"" + path_ + "\" has no sample rate or channels");
    }
    // The length in samples comes from the stream duration, e.g. 90000 ticks of 1/90000 s at 48000
    // Hz gives 48000. Failing that, it comes from the container duration in AV_TIME_BASE units,
    // e.g. 2500000 at 44100 Hz gives 110250. With none of the three it stays 0.
    if (stream.duration > 0) {
        sampleCount_ = av_rescale_q(stream.duration, stream.time_base, AVRational{1, sampleRate_});
    } else if (stream.nb_frames > 0 && stream.time_base.num == 1 &&
               stream.time_base.den == sampleRate_) {
        // Uncompressed sound in AVI: the stream length counts samples.
        sampleCount_ = stream.nb_frames;
    } else if (format_->duration > 0) {
        sampleCount_ = av_rescale(format_->duration, sampleRate_, AV_TIME_BASE);
    }
    // The output layout is the default one for the decoder's channel count, so `channels_` values
    // per sample frame come out whatever the input's channel order.
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels_);
    const int status =
        swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, sampleRate_,
                            &decoder_->ch_layout, decoder_->sample_fmt, sampleRate_, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (status < 0 || swr_init(resampler_) < 0) {
        throw MediaError("the audio of \"" + path_ + "\" cannot be converted to 16-bit samples");
    }
    // The first decoded frame's time tells where the stream starts.
    positioned_ = false;
}

AudioStreamReader::~AudioStreamReader() {
    swr_free(&resampler_);
}

void AudioStreamReader::read(std::int64_t start, std::int64_t count, std::int16_t* out) {
    // Zeroed first, so parts before the buffer or past the end of the stream are left as silence.
    std::fill(out, out + count * channels_, std::int16_t{0});
    if (count <= 0) {
        return;
    }
    const std::int64_t bufferedEnd =
        bufferStart_ + static_cast<std::int64_t>(buffer_.size()) / channels_;
    const bool behind = start < bufferStart_;
    // At 48000 Hz with samples buffered up to 100000, a start of 196000 decodes forward and 196001
    // seeks. Before the first frame no position is known, so there is no seek and decoding simply
    // goes on.
    const bool farAhead = start > bufferedEnd + kSeekDistanceSeconds * sampleRate_;
    if (positioned_ && (behind || farAhead)) {
        seekTo(start);
    }
    // Decodes until the buffer reaches the end of the request or the stream ends.
    while (bufferStart_ + static_cast<std::int64_t>(buffer_.size()) / channels_ < start + count &&
           decodeMore()) {
    }
    const std::int64_t available =
        bufferStart_ + static_cast<std::int64_t>(buffer_.size()) / channels_;
    // Only the overlap of the request and the buffer is copied; the rest of `out` stays zero.
    const std::int64_t from = std::max(start, bufferStart_);
    const std::int64_t to = std::min(start + count, available);
    if (to > from) {
        std::memcpy(out + (from - start) * channels_,
                    buffer_.data() + (from - bufferStart_) * channels_,
                    static_cast<std::size_t>(to - from) * channels_ * sizeof(std::int16_t));
    }
    // Keep only what a following read could still want: the end of this one onwards.
    const std::int64_t keepFrom = std::clamp(start + count, bufferStart_, available);
    // `keepFrom` is clamped to the buffer, so the erase never goes past its end.
    buffer_.erase(buffer_.begin(), buffer_.begin() + (keepFrom - bufferStart_) * channels_);
    bufferStart_ = keepFrom;
}

void AudioStreamReader::seekTo(std::int64_t sample) {
    const AVStream& stream = *format_->streams[streamIndex_];
    // Starts a quarter second early, never before 0, e.g. 44100 Hz and sample 100000 gives 88975.
    const std::int64_t from = std::max<std::int64_t>(sample - sampleRate_ / kPrerollDivisor, 0);
    std::int64_t timestamp = av_rescale_q(from, AVRational{1, sampleRate_}, stream.time_base);
    if (stream.start_time != AV_NOPTS_VALUE) {
        timestamp += stream.start_time;
    }
    // If the timestamp seek fails, the stream is rewound to byte 0 instead.
    if (av_seek_frame(format_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
        av_seek_frame(format_.get(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    }
    // Flushing drops frames decoded before the seek. `bufferStart_` is reset here, and the next
    // frame's timestamp sets it again.
    avcodec_flush_buffers(decoder_.get());
    buffer_.clear();
    ended_ = false;
    positioned_ = false; // the first decoded frame's time tells where the demuxer landed
    bufferStart_ = 0;
}

bool AudioStreamReader::decodeMore() {
    while (!ended_) {
        // A frame is asked for first; EAGAIN means the decoder needs another packet. Returns true
        // after each frame appended.
        const int received = avcodec_receive_frame(decoder_.get(), decoded_.get());
        if (received >= 0) {
            appendConverted(*decoded_);
            av_frame_unref(decoded_.get());
            return true;
        }
        if (received == AVERROR_EOF) {
            ended_ = true;
            break;
        }
        if (received != AVERROR(EAGAIN)) {
            throw MediaError("the audio of \"" + path_ +
                             "\" cannot be decoded: " + ffmpegErrorText(received));
        }
        const int status = av_read_frame(format_.get(), packet_.get());
        if (status < 0) {
            // At the end of the file, an empty packet puts the decoder into draining, so the
            // remaining frames come out until AVERROR_EOF.
            avcodec_send_packet(decoder_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            // A damaged packet is skipped; its samples are missing, not the rest.
            avcodec_send_packet(decoder_.get(), packet_.get());
        }
        av_packet_unref(packet_.get());
    }
    return false;
}

void AudioStreamReader::appendConverted(const AVFrame& frame) {
    if (!positioned_) {
        const AVStream& stream = *format_->streams[streamIndex_];
        // The frame time is taken relative to the stream start and rescaled to samples; a frame
        // without one counts as sample 0.
        std::int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            pts = 0;
        }
        if (stream.start_time != AV_NOPTS_VALUE) {
            pts -= stream.start_time;
        }
        bufferStart_ = av_rescale_q(pts, stream.time_base, AVRational{1, sampleRate_});
        positioned_ = true;
    }
    // The buffer grows by libswresample's upper bound, then shrinks to what it actually wrote.
    const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
    const std::size_t oldSize = buffer_.size();
    buffer_.resize(oldSize + static_cast<std::size_t>(std::max(capacity, 0)) * channels_);
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(buffer_.data() + oldSize);
    const int converted =
        swr_convert(resampler_, &target, capacity,
                    const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    buffer_.resize(oldSize + static_cast<std::size_t>(std::max(converted, 0)) * channels_);
    // Samples before 0 (a stream starting early) are dropped.
    if (bufferStart_ < 0) {
        const std::int64_t drop = std::min<std::int64_t>(
            -bufferStart_, static_cast<std::int64_t>(buffer_.size()) / channels_);
        buffer_.erase(buffer_.begin(), buffer_.begin() + drop * channels_);
        bufferStart_ += drop;
    }
}

} // namespace ombrel::avs
