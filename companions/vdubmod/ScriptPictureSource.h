/*
 * Presents a script clip as encoder pictures; the clip is held by reference, so it must outlive
 * this source.
 */
#pragma once

#include "vdubmod/PictureSource.h"
#include "vdubmod/ScriptClip.h"

namespace ombrel::vdub {

// Pictures of a frame-server script.
class ScriptPictureSource : public PictureSource {
public:
    explicit ScriptPictureSource(ScriptClip& clip) : clip_(clip) {}

    XvidEncoderFormat format() const override;
    XvidPicture picture(std::int64_t n) override;

private:
    ScriptClip& clip_;
};

} // namespace ombrel::vdub
