/*
 * Builds cropped frames whose storage holds the whole source frame, so the shared pixels stay
 * alive.
 */
#include "avs/frame/Frame.h"

namespace ombrel::avs {

FramePtr frameRegion(const FramePtr& frame, int x, int y, int w, int h) {
    auto part = std::make_shared<Frame>();
    part->image = frame->image.region(x, y, w, h);
    part->storage = frame;
    return part;
}

} // namespace ombrel::avs
