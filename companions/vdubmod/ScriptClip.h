#pragma once

#include "avs/api/FrameServer.h"
#include "avs/api/FrameServerLibrary.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <memory>
#include <string>

namespace ombrel::vdub {

// A frame-server script opened through libombrel-avs.so of the program folder.
class ScriptClip {
public:
    // Throws RunnerError with the frame server's message (which names the script line) when
    // the library is missing or the script fails.
    static std::unique_ptr<ScriptClip> open(const std::string& path,
                                            const std::string& programFolder);
    ~ScriptClip();

    std::int64_t frameCount() const { return info_.frameCount; }
    AVRational frameRate() const;
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    // The script's own picture format: Yuv420p or Rgb32.
    avs::PixelFormat pixelFormat() const { return info_.pixelFormat; }

    // Frame n in the script's own format; valid until the next call. Throws RunnerError.
    const avs::FrameView& frame(int n);

private:
    ScriptClip() = default;

    avs::FrameServerLibrary library_;
    std::unique_ptr<avs::Clip> clip_;
    avs::VideoInfo info_;
    avs::FrameView view_;
};

} // namespace ombrel::vdub
