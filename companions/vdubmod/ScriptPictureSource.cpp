/*
 * Adapts a frame-server clip to the PictureSource interface: format() describes the clip to the
 * XviD encoder, and picture() hands over pointers into the planes of one frame of the clip.
 */
#include "vdubmod/ScriptPictureSource.h"

namespace ombrel::vdub {

XvidEncoderFormat ScriptPictureSource::format() const {
    XvidEncoderFormat format;
    format.width = clip_.width();
    format.height = clip_.height();
    format.rateNumerator = quint32(clip_.frameRate().num);
    format.rateDenominator = quint32(clip_.frameRate().den);
    format.input = clip_.pixelFormat() == avs::PixelFormat::Yuv420p ? XvidInputFormat::Yuv420
                                                                    : XvidInputFormat::Bgr32;
    format.bottomUp = false;
    return format;
}

XvidPicture ScriptPictureSource::picture(std::int64_t n) {
    const avs::FrameView& view = clip_.frame(int(n));
    XvidPicture picture;
    // Planar 4:2:0 frames have three planes; any other format is passed as one packed plane, which
    // matches the Bgr32 input that format() declares.
    const int planes = view.format == avs::PixelFormat::Yuv420p ? 3 : 1;
    for (int i = 0; i < planes; ++i) {
        picture.data[i] = view.planes[i];
        picture.stride[i] = view.strides[i];
    }
    return picture;
}

} // namespace ombrel::vdub
