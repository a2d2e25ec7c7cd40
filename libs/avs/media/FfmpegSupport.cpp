/*
 * Helpers over libavformat and libavcodec that turn their error codes into MediaError naming the
 * file and the library's error text. They hand out owning handles, so a throw part way leaves
 * nothing open. A reader calls them in order: `openMediaFile`, then `firstStreamOf`, then
 * `openDecoder` on the stream found.
 */
#include "avs/media/FfmpegSupport.h"

extern "C" {
#include <libavutil/error.h>
}

namespace ombrel::avs {

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FormatContextHandle openMediaFile(const std::string& path) {
    AVFormatContext* raw = nullptr;
    // On failure libavformat frees the context itself, so `raw` is wrapped only after success.
    const int opened = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (opened < 0) {
        throw MediaError("cannot open \"" + path + "\": " + ffmpegErrorText(opened));
    }
    // Owned before probing, so a probe failure closes the file as the exception leaves.
    FormatContextHandle format(raw);
    const int probed = avformat_find_stream_info(format.get(), nullptr);
    if (probed < 0) {
        throw MediaError("cannot read the streams of \"" + path + "\": " + ffmpegErrorText(probed));
    }
    return format;
}

int firstStreamOf(const AVFormatContext& format, AVMediaType type) {
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* stream = format.streams[i];
        if (stream->codecpar->codec_type == type &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CodecContextHandle openDecoder(const AVStream& stream, int threads, const std::string& path) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) {
        throw MediaError("no decoder for the " +
                         std::string(avcodec_get_name(stream.codecpar->codec_id)) +
                         " stream of \"" + path + "\"");
    }
    CodecContextHandle context(avcodec_alloc_context3(codec));
    if (!context) {
        throw std::bad_alloc();
    }
    int status = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (status >= 0) {
        // Lets the decoder read packet timestamps in the stream's time base.
        context->pkt_timebase = stream.time_base;
        context->thread_count = threads;
        status = avcodec_open2(context.get(), codec, nullptr);
    }
    if (status < 0) {
        throw MediaError("cannot open the " + std::string(codec->name) + " decoder for \"" + path +
                         "\": " + ffmpegErrorText(status));
    }
    return context;
}

std::shared_ptr<AVFrame> shareFrame(const AVFrame& frame) {
    AVFrame* copy = av_frame_clone(&frame);
    if (!copy) {
        throw std::bad_alloc();
    }
    return std::shared_ptr<AVFrame>(copy, [](AVFrame* f) { av_frame_free(&f); });
}

} // namespace ombrel::avs
