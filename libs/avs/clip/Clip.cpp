/*
 * Gives VideoClip its default renderInto: fetch frame n, then copy its pixels into the caller's
 * target.
 */
#include "avs/clip/Clip.h"

#include "avs/frame/ImageOps.h"

namespace ombrel::avs {

void VideoClip::renderInto(int n, const Image& target) {
    const FramePtr picture = frame(n);
    copyImage(picture->image, target);
}

} // namespace ombrel::avs
