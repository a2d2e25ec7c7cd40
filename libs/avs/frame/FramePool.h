#pragma once

#include "avs/frame/Frame.h"

#include <cstdint>
#include <memory>

namespace ombrel::avs {

// Buffers for the pictures of one clip, all of one format and size. A frame given out returns
// its buffer to the pool when the last holder lets it go, so a chain that serves frame after
// frame allocates its buffers once. The pool may be destroyed before its frames: the buffers
// still out are then freed by their last holder.
class FramePool {
public:
    FramePool(PixelFormat format, int width, int height);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // A frame whose pixels the caller may write before handing it out. Its content is whatever
    // the buffer last held.
    std::shared_ptr<Frame> acquire();

private:
    struct Shelf;
    std::shared_ptr<Shelf> shelf_;
    Image layout_;
    std::size_t bufferSize_ = 0;
};

} // namespace ombrel::avs
