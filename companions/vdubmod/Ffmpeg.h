#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace ombrel::vdub {

// Owners of the FFmpeg objects the runner uses, freed the way FFmpeg wants each freed.
struct InputContextFree {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using InputContext = std::unique_ptr<AVFormatContext, InputContextFree>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;

Packet newPacket();
Frame newFrame();

// FFmpeg's own words for an error code.
std::string ffmpegErrorText(int code);

// Throws RunnerError "<what>: <FFmpeg's reason>" when code is negative; returns code otherwise.
int checkFfmpeg(int code, const std::string& what);

// A path argument as a file name: refused when it is empty or holds a NUL byte.
std::string checkedPath(const std::string& path);

} // namespace ombrel::vdub
