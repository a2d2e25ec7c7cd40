#pragma once

#include "xvid/XvidEncoder.h"

#include <cstdint>

namespace ombrel::vdub {

// The decoded pictures of the opened file, for the codec, in the format the file yields them
// (planar 4:2:0 or RGB): no conversion the codec does not need.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    // Picture size, rate and layout, as the codec is to be told.
    virtual XvidEncoderFormat format() const = 0;
    // The picture of frame n. Calls ask for increasing n; the picture stays valid until the next
    // call. Throws RunnerError when the frame cannot be had.
    virtual XvidPicture picture(std::int64_t n) = 0;
};

} // namespace ombrel::vdub
