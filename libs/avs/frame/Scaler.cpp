#include "avs/frame/Scaler.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "avs/clip/Clip.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace ombrel::avs {

namespace {

AVPixelFormat avFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::Yuv420p:
        return AV_PIX_FMT_YUV420P;
    case PixelFormat::Rgb32:
        return AV_PIX_FMT_BGRA;
    case PixelFormat::Bgr24BottomUp:
        return AV_PIX_FMT_BGR24;
    case PixelFormat::Native:
        break;
    }
    return AV_PIX_FMT_NONE;
}

} // namespace

Scaler::Scaler(int flags, double param) : flags_(flags), param_(param) {}

Scaler::~Scaler() {
    sws_freeContext(context_);
}

void Scaler::setColourMatrix(bool bt709, bool fullRange) {
    bt709_ = bt709;
    fullRange_ = fullRange;
    prepared_ = nullptr;
}

// A new context starts with libswscale's defaults (BT.601, limited range); other matrices are
// set once per context.
void Scaler::prepare(SwsContext* context) {
    if (context == prepared_) {
        return;
    }
    prepared_ = context;
    if (!bt709_ && !fullRange_) {
        return;
    }
    const int* coefficients = sws_getCoefficients(bt709_ ? SWS_CS_ITU709 : SWS_CS_ITU601);
    const int range = fullRange_ ? 1 : 0;
    sws_setColorspaceDetails(context, coefficients, range, coefficients, range, 0, 1 << 16,
                             1 << 16);
}

// libswscale cuts each picture into bands of rows, one per processor, each band filtered by its
// own thread from the whole source; the rows come out as one thread would make them.
SwsContext* Scaler::contextFor(const Shape& shape) {
    if (context_ && shape == shape_) {
        return context_;
    }
    sws_freeContext(context_);
    context_ = nullptr;
    prepared_ = nullptr;
    // A threaded context that fails to initialise leaks the band context that failed (libswscale
    // 6 frees only the bands that succeeded), so a shape is tried on one thread first: a shape
    // libswscale refuses is refused there, and leaks nothing.
    SwsContext* trial = newContext(shape, 1);
    if (!trial) {
        return nullptr;
    }
    sws_freeContext(trial);
    context_ = newContext(shape, 0);
    if (context_) {
        shape_ = shape;
    }
    return context_;
}

SwsContext* Scaler::newContext(const Shape& shape, int threads) const {
    SwsContext* context = sws_alloc_context();
    if (!context) {
        return nullptr;
    }
    av_opt_set_int(context, "srcw", shape.sourceWidth, 0);
    av_opt_set_int(context, "srch", shape.sourceHeight, 0);
    av_opt_set_int(context, "src_format", shape.sourceFormat, 0);
    av_opt_set_int(context, "dstw", shape.targetWidth, 0);
    av_opt_set_int(context, "dsth", shape.targetHeight, 0);
    av_opt_set_int(context, "dst_format", shape.targetFormat, 0);
    av_opt_set_int(context, "sws_flags", flags_, 0);
    av_opt_set_double(context, "param0", param_ ? param_ : SWS_PARAM_DEFAULT, 0);
    av_opt_set_double(context, "param1", SWS_PARAM_DEFAULT, 0);
    av_opt_set_int(context, "threads", threads, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

namespace {

void keepPixels(void*, std::uint8_t*) {}

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FrameHandle = std::unique_ptr<AVFrame, FrameFree>;

// An AVFrame over pixels the caller owns: the reference that libswscale takes on it frees
// nothing.
FrameHandle wrapPixels(const std::uint8_t* const* data, const int* linesize, int planes, int width,
                       int height, int format) {
    FrameHandle frame(av_frame_alloc());
    if (!frame) {
        throw FrameError("out of memory for a picture");
    }
    frame->buf[0] = av_buffer_create(const_cast<std::uint8_t*>(data[0]), 1, &keepPixels, nullptr,
                                     AV_BUFFER_FLAG_READONLY);
    if (!frame->buf[0]) {
        throw FrameError("out of memory for a picture");
    }
    for (int plane = 0; plane < planes; ++plane) {
        frame->data[plane] = const_cast<std::uint8_t*>(data[plane]);
        frame->linesize[plane] = linesize[plane];
    }
    frame->width = width;
    frame->height = height;
    frame->format = format;
    return frame;
}

int planeCount(int format) {
    return av_pix_fmt_count_planes(static_cast<AVPixelFormat>(format));
}

} // namespace

void Scaler::run(const std::uint8_t* const* sourceData, const int* sourceLinesize,
                 const Shape& shape, std::uint8_t* const* targetData, const int* targetLinesize) {
    const FrameHandle source =
        wrapPixels(sourceData, sourceLinesize, planeCount(shape.sourceFormat), shape.sourceWidth,
                   shape.sourceHeight, shape.sourceFormat);
    const FrameHandle target =
        wrapPixels(targetData, targetLinesize, planeCount(shape.targetFormat), shape.targetWidth,
                   shape.targetHeight, shape.targetFormat);
    if (sws_scale_frame(context_, target.get(), source.get()) < 0) {
        throw FrameError("the picture cannot be scaled from " + std::to_string(shape.sourceWidth) +
                         "x" + std::to_string(shape.sourceHeight) + " to " +
                         std::to_string(shape.targetWidth) + "x" +
                         std::to_string(shape.targetHeight));
    }
}

bool Scaler::canScale(const Image& source, const Image& target, bool planes) {
    const AVPixelFormat from = planes ? AV_PIX_FMT_YUV444P : avFormat(source.format);
    const AVPixelFormat to = planes ? AV_PIX_FMT_YUV444P : avFormat(target.format);
    return contextFor({source.width, source.height, from, target.width, target.height, to}) !=
           nullptr;
}

void Scaler::scale(const Image& source, const Image& target) {
    const Shape shape{source.width, source.height, avFormat(source.format),
                      target.width, target.height, avFormat(target.format)};
    if (!contextFor(shape)) {
        throw FrameError("the picture cannot be scaled from " + std::to_string(source.width) + "x" +
                         std::to_string(source.height) + " to " + std::to_string(target.width) +
                         "x" + std::to_string(target.height));
    }
    prepare(context_);
    run(source.data, source.linesize, shape, target.data, target.linesize);
}

void Scaler::scaleFrom(const std::uint8_t* const* data, const int* linesize, int sourceFormat,
                       int width, int height, const Image& target) {
    const Shape shape{width,        height,        sourceFormat,
                      target.width, target.height, avFormat(target.format)};
    if (!contextFor(shape)) {
        throw FrameError("the decoded pictures cannot be converted");
    }
    prepare(context_);
    run(data, linesize, shape, target.data, target.linesize);
}

void Scaler::scalePlanes(const Image& source, const Image& target) {
    // Three planes of equal size scale as a 4:4:4 picture: every plane gets the same filter and
    // no colour conversion happens between them.
    const Shape shape{source.width, source.height, AV_PIX_FMT_YUV444P,
                      target.width, target.height, AV_PIX_FMT_YUV444P};
    if (!contextFor(shape)) {
        throw FrameError("the picture planes cannot be scaled");
    }
    run(source.data, source.linesize, shape, target.data, target.linesize);
}

} // namespace ombrel::avs
