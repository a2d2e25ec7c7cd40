#pragma once

#include "avs/api/FrameServer.h"
#include "avs/clip/Clip.h"
#include "avs/frame/ColourConverter.h"
#include "avs/frame/FramePool.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ombrel::avs {

// An opened script as the public interface hands it out: the last clip of the chain, with the
// conversions a reader may ask for, behind a lock so that a misbehaving caller cannot race.
class ScriptClip final : public avs::Clip {
public:
    explicit ScriptClip(ClipPtr clip);

    VideoInfo videoInfo() const noexcept override;
    AudioInfo audioInfo() const noexcept override;
    bool getFrame(int n, PixelFormat format, FrameView& frame,
                  std::string& error) noexcept override;
    bool getAudio(std::int64_t start, std::int64_t count, std::int16_t* samples,
                  std::string& error) noexcept override;

private:
    void serve(int n, PixelFormat format, FrameView& view);
    void convertToBgr24(const Image& picture);

    ClipPtr clip_;
    std::mutex mutex_;
    // What the last view shows, kept alive until the next call.
    FramePtr current_;
    int currentFrame_ = -1;
    PixelFormat currentFormat_ = PixelFormat::Native;
    std::unique_ptr<FramePool> convertedPool_;
    ColourConverter converter_;
    std::vector<std::uint8_t> bgr24_;
};

} // namespace ombrel::avs
