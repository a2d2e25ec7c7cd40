/*
 * Decodes an AC3 file to stereo float samples through FFmpeg. The constructor opens the file with
 * the AC3 demuxer, picks its best audio stream, and opens a decoder set for the chosen range
 * compression and a stereo downmix. Each next() runs the send/receive loop until one decoded frame
 * is ready. convert() then turns that frame into interleaved stereo floats through a resampler
 * built from the first frame, so sampleRate() stays 0 until then.
 */
#include "azid/Ac3StereoDecoder.h"

#include "azid/AzidError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace ombrel::azid {

namespace {

// Maps the modes to drc_scale: None 0, Light 0.5, Normal and Heavy 1. Only Heavy also sets
// heavy_compr. AV_OPT_SEARCH_CHILDREN lets the options reach the decoder's private options.
void setCompression(AVCodecContext* decoder, Compression compression) {
    const double scale = compression == Compression::None    ? 0.0
                         : compression == Compression::Light ? 0.5
                                                             : 1.0;
    av_opt_set_double(decoder, "drc_scale", scale, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(decoder, "heavy_compr", compression == Compression::Heavy ? 1 : 0,
                   AV_OPT_SEARCH_CHILDREN);
}

} // namespace

Ac3StereoDecoder::Ac3StereoDecoder(const std::string& path, Compression compression) : path_(path) {
    // The input format is forced to AC3 rather than probed from the file's content.
    const AVInputFormat* ac3 = av_find_input_format("ac3");
    int result = avformat_open_input(&format_, path.c_str(), ac3, nullptr);
    if (result < 0) {
        throw AzidError("cannot open \"" + path + "\": " + ffmpegErrorText(result));
    }
    result = avformat_find_stream_info(format_, nullptr);
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (result < 0 || stream_ < 0) {
        throw AzidError("\"" + path + "\" holds no AC3 audio");
    }
    const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    decoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder_ || avcodec_parameters_to_context(decoder_, parameters) < 0) {
        throw AzidError("\"" + path + "\" holds no AC3 audio");
    }
    setCompression(decoder_, compression);
    // The decoder mixes down with the mix levels the stream carries.
    av_opt_set(decoder_, "downmix", "stereo", AV_OPT_SEARCH_CHILDREN);
    result = avcodec_open2(decoder_, codec, nullptr);
    if (result < 0) {
        throw AzidError("cannot decode \"" + path + "\": " + ffmpegErrorText(result));
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) {
        throw AzidError("out of memory");
    }
}

Ac3StereoDecoder::~Ac3StereoDecoder() {
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

// Asks the decoder for a frame first and reads a packet only when it wants more input, so frames
// it already buffers are returned before new data is read.
bool Ac3StereoDecoder::next(std::vector<float>& samples) {
    for (;;) {
        const int received = avcodec_receive_frame(decoder_, frame_);
        if (received == 0) {
            ++framesDecoded_;
            convert(frame_, samples);
            av_frame_unref(frame_);
            return true;
        }
        // The end is reached when the decoder reports EOF, or when it still wants input after the
        // flush packet. If no frame was ever decoded, the last send error, if any, is added to the
        // message.
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && draining_)) {
            if (framesDecoded_ == 0) {
                throw AzidError("\"" + path_ + "\" holds no decodable AC3 audio" +
                                (lastError_.empty() ? std::string() : " (" + lastError_ + ")"));
            }
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            throw AzidError("cannot decode \"" + path_ + "\": " + ffmpegErrorText(received));
        }
        const int read = av_read_frame(format_, packet_);
        // At the end of the file a null packet starts draining, after which the decoder gives out
        // what it still holds.
        if (read == AVERROR_EOF) {
            avcodec_send_packet(decoder_, nullptr);
            draining_ = true;
            continue;
        }
        if (read < 0) {
            throw AzidError("cannot read \"" + path_ + "\": " + ffmpegErrorText(read));
        }
        // Packets of other streams are dropped unsent.
        if (packet_->stream_index == stream_) {
            // A damaged frame is skipped, as a player would skip it.
            const int sent = avcodec_send_packet(decoder_, packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                lastError_ = ffmpegErrorText(sent);
            }
        }
        av_packet_unref(packet_);
    }
}

void Ac3StereoDecoder::convert(const AVFrame* frame, std::vector<float>& samples) {
    // The resampler is built once from the first frame's channel layout, sample format and rate.
    // Both sides use the same rate, so it only converts the format and mixes channels, and later
    // frames go through it as it is.
    if (!resampler_) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout source{};
        av_channel_layout_copy(&source, &frame->ch_layout);
        sampleRate_ = frame->sample_rate;
        const int made = swr_alloc_set_opts2(
            &resampler_, &stereo, AV_SAMPLE_FMT_FLT, frame->sample_rate, &source,
            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&source);
        if (made < 0 || swr_init(resampler_) < 0) {
            throw AzidError("cannot mix \"" + path_ + "\" down to stereo");
        }
    }
    // Leaves room for two floats per input sample, then cuts the vector to what swr_convert
    // produced; 1536 samples give 3072 floats.
    samples.resize(std::size_t(frame->nb_samples) * 2);
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    const int converted =
        swr_convert(resampler_, &out, frame->nb_samples,
                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        throw AzidError("cannot mix \"" + path_ + "\" down to stereo");
    }
    samples.resize(std::size_t(converted) * 2);
}

} // namespace ombrel::azid
