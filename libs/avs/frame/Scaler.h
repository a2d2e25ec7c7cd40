#pragma once

#include "avs/frame/Image.h"

#include <cstdint>

struct SwsContext;

namespace ombrel::avs {

// Scales and converts pictures with libswscale, keeping its context between calls: a clip's
// pictures all have the same shape, so the filters are built once.
class Scaler {
public:
    // `flags` are libswscale's (SWS_LANCZOS, SWS_BICUBIC, ...); `param` its filter parameter
    // (taps for Lanczos), or 0 for the default.
    explicit Scaler(int flags, double param = 0);
    ~Scaler();
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    // The matrix of YUV <-> RGB steps: BT.601 (else BT.709), limited (else full) range YUV.
    void setColourMatrix(bool bt709, bool fullRange);

    // Whether libswscale can scale pictures of the shape of `source` to that of `target` (sizes
    // and formats only; `planes` as for scalePlanes). Extreme ratios with many taps need filters
    // longer than it allows; asking early lets a script say so when it opens.
    bool canScale(const Image& source, const Image& target, bool planes = false);

    // Any of Yuv420p, Rgb32 and Bgr24BottomUp on either side; YUV <-> RGB uses BT.601 limited
    // range unless setColourMatrix says otherwise. Throws FrameError when libswscale cannot do
    // it.
    void scale(const Image& source, const Image& target);

    // From pixels in any format libswscale reads (`sourceFormat` is an AVPixelFormat), e.g. a
    // decoded picture.
    void scaleFrom(const std::uint8_t* const* data, const int* linesize, int sourceFormat,
                   int width, int height, const Image& target);

    // Same, treating the three planes of both pictures as plain 8-bit planes of the source and
    // target sizes, each filtered on its own (no colour conversion).
    void scalePlanes(const Image& source, const Image& target);

private:
    void prepare(SwsContext* context);

    SwsContext* context_ = nullptr;
    SwsContext* prepared_ = nullptr;
    bool bt709_ = false;
    bool fullRange_ = false;
    int flags_;
    double param_;
};

} // namespace ombrel::avs
