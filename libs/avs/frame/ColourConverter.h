#pragma once

#include "avs/frame/Image.h"
#include "avs/frame/Scaler.h"
#include "avs/frame/YuvToRgb.h"

namespace ombrel::avs {

// Converts pictures of one size between pixel formats, every output pixel with its own chroma:
// YUV 4:2:0 to RGB through YuvToRgb, which does it in a fraction of libswscale's time, anything
// else through a bicubic, full-chroma libswscale context. `bt709` picks the BT.709 matrix (else
// BT.601), `fullRange` full range YUV (else limited).
class ColourConverter {
public:
    explicit ColourConverter(bool bt709 = false, bool fullRange = false);

    void convert(const Image& source, const Image& target);

private:
    bool bt709_;
    bool fullRange_;
    YuvToRgb yuvToRgb_;
    Scaler scaler_;
};

} // namespace ombrel::avs
