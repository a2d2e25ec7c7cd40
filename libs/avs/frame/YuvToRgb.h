#pragma once

#include "avs/frame/Image.h"

#include <cstdint>
#include <vector>

namespace ombrel::avs {

// YUV 4:2:0 to Rgb32 or Bgr24BottomUp, every output pixel with its own chroma: the chroma planes
// are centre-sited and upsampled with the bicubic kernel (B = 0, C = 0.6) in both directions, the
// picture edges repeated. This is the conversion a bicubic, full-chroma libswscale context makes,
// done here without its general-purpose filter chain, which spends most of a preview frame's time
// on it. `bt709` picks the BT.709 matrix (else BT.601), `fullRange` full range YUV (else limited).
// The source and target have the same size.
// Keeps its work buffers between pictures: a clip's pictures all have one size.
class YuvToRgb {
public:
    void convert(const Image& source, const Image& target, bool bt709, bool fullRange);

    // Whether convert converts between these formats.
    static bool converts(PixelFormat source, PixelFormat target);

private:
    std::vector<int> doubledU_;
    std::vector<int> doubledV_;
    std::vector<int> padded_;
    std::vector<float> rowU_;
    std::vector<float> rowV_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace ombrel::avs
