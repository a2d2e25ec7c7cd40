#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <stdexcept>
#include <string>

namespace ombrel::avs {

// A failure of a media file: it cannot be opened, has no stream of the kind asked for, or cannot
// be decoded. The message says which file and why.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ffmpegErrorText(int code);

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContextHandle = std::unique_ptr<AVFormatContext, FormatContextCloser>;

struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextFreer>;

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketHandle = std::unique_ptr<AVPacket, PacketFreer>;

struct AvFrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using AvFrameHandle = std::unique_ptr<AVFrame, AvFrameFreer>;

// Opens `path` and reads its stream information. Throws MediaError.
FormatContextHandle openMediaFile(const std::string& path);

// The first stream of `type`, or -1.
int firstStreamOf(const AVFormatContext& format, AVMediaType type);

// A decoder for `stream`, opened with `threads` threads (0: as many as the machine has).
CodecContextHandle openDecoder(const AVStream& stream, int threads, const std::string& path);

// A new reference to `frame`'s pictures that shares its buffers.
std::shared_ptr<AVFrame> shareFrame(const AVFrame& frame);

} // namespace ombrel::avs
