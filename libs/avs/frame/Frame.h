#pragma once

#include "avs/frame/Image.h"

#include <memory>

namespace ombrel::avs {

// A picture that a clip hands out: its pixels and whatever keeps them alive (a pooled buffer, a
// decoder's picture, or the frame that a cropped view looks into). Frames are never changed
// once handed out, so a view into one stays valid for as long as the view holds it.
struct Frame {
    Image image;
    std::shared_ptr<const void> storage;
};

using FramePtr = std::shared_ptr<const Frame>;

// A view of `rect` inside `frame` that keeps `frame` alive.
FramePtr frameRegion(const FramePtr& frame, int x, int y, int w, int h);

} // namespace ombrel::avs
