/*
 * Wraps one cached libswscale context per Scaler. Each entry point asks sws_getCachedContext for
 * the current sizes, formats and flags, which reuses the context when nothing changed and builds a
 * new one otherwise. prepared_ records which context has already received the colour matrix, so
 * prepare() applies it once per new context, and setColourMatrix clears it so that the next scale
 * applies it again. Failing to get a context becomes a FrameError.
 */
#include "avs/frame/Scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "avs/clip/Clip.h"

#include <stdexcept>

namespace ombrel::avs {

namespace {

AVPixelFormat avFormat(PixelFormat format) {
    // Maps the frame server's formats to libswscale's: Rgb32 stores B, G, R, A bytes, hence BGRA,
    // and Native has no equivalent and gives AV_PIX_FMT_NONE.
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
    // Source and target get the same coefficients and range, with brightness 0 and contrast and
    // saturation at 1.0 in 16.16 fixed point.
    const int range = fullRange_ ? 1 : 0;
    sws_setColorspaceDetails(context, coefficients, range, coefficients, range, 0, 1 << 16,
                             1 << 16);
}

// Only probes whether a context can be built, and leaves context_ as the probe made it; the matrix
// is applied later, by the first scale that uses that context.
bool Scaler::canScale(const Image& source, const Image& target, bool planes) {
    // A zero param_ means none was given, so SWS_PARAM_DEFAULT lets libswscale pick its own filter
    // parameter.
    const double params[2] = {param_ ? param_ : SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
    const AVPixelFormat from = planes ? AV_PIX_FMT_YUV444P : avFormat(source.format);
    const AVPixelFormat to = planes ? AV_PIX_FMT_YUV444P : avFormat(target.format);
    context_ = sws_getCachedContext(context_, source.width, source.height, from, target.width,
                                    target.height, to, flags_, nullptr, nullptr, params);
    return context_ != nullptr;
}

void Scaler::scale(const Image& source, const Image& target) {
    const double params[2] = {param_ ? param_ : SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
    context_ = sws_getCachedContext(context_, source.width, source.height, avFormat(source.format),
                                    target.width, target.height, avFormat(target.format), flags_,
                                    nullptr, nullptr, params);
    if (!context_) {
        throw FrameError("the picture cannot be scaled from " + std::to_string(source.width) + "x" +
                         std::to_string(source.height) + " to " + std::to_string(target.width) +
                         "x" + std::to_string(target.height));
    }
    // This runs after every lookup: a new context gets the matrix, and a reused one returns at
    // once.
    prepare(context_);
    sws_scale(context_, source.data, source.linesize, 0, source.height, target.data,
              target.linesize);
}

// Takes raw plane pointers and an AVPixelFormat value as an int, so decoder pictures in any
// libswscale format convert straight into target.
void Scaler::scaleFrom(const std::uint8_t* const* data, const int* linesize, int sourceFormat,
                       int width, int height, const Image& target) {
    const double params[2] = {param_ ? param_ : SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
    context_ = sws_getCachedContext(
        context_, width, height, static_cast<AVPixelFormat>(sourceFormat), target.width,
        target.height, avFormat(target.format), flags_, nullptr, nullptr, params);
    if (!context_) {
        throw FrameError("the decoded pictures cannot be converted");
    }
    prepare(context_);
    sws_scale(context_, data, linesize, 0, height, target.data, target.linesize);
}

void Scaler::scalePlanes(const Image& source, const Image& target) {
    const double params[2] = {param_ ? param_ : SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
    // Three planes of equal size scale as a 4:4:4 picture: every plane gets the same filter and
    // no colour conversion happens between them.
    context_ = sws_getCachedContext(context_, source.width, source.height, AV_PIX_FMT_YUV444P,
                                    target.width, target.height, AV_PIX_FMT_YUV444P, flags_,
                                    nullptr, nullptr, params);
    if (!context_) {
        throw FrameError("the picture planes cannot be scaled");
    }
    // prepare() is not called here, so no colour matrix is set on this context before scaling the
    // planes.
    sws_scale(context_, source.data, source.linesize, 0, source.height, target.data,
              target.linesize);
}

} // namespace ombrel::avs
