/*
 * Routes each conversion: YUV 4:2:0 to RGB pairs go to YuvToRgb with the stored matrix and range,
 * and every other pair goes to the scaler, whose matrix the constructor sets once.
 */
#include "avs/frame/ColourConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace ombrel::avs {

ColourConverter::ColourConverter(bool bt709, bool fullRange)
    : bt709_(bt709), fullRange_(fullRange),
      scaler_(SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP) {
    scaler_.setColourMatrix(bt709, fullRange);
}

void ColourConverter::convert(const Image& source, const Image& target) {
    if (YuvToRgb::converts(source.format, target.format)) {
        yuvToRgb_.convert(source, target, bt709_, fullRange_);
    } else {
        scaler_.scale(source, target);
    }
}

} // namespace ombrel::avs
