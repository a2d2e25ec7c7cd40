#pragma once

#include "avs/api/FrameServer.h"
#include "avs/frame/Frame.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace ombrel::avs {

// Pictures larger than this on either side are refused: nothing the system encodes comes near,
// and it keeps every size computation far from overflow.
inline constexpr int kMaxFrameSide = 16384;

struct VideoProperties {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Yuv420p;
    int frameCount = 0;
    Rational rate{25, 1};
};

// A failure while serving a frame (a source file that can no longer be read, a plug-in that
// fails). Clips throw it; the frame server's interface turns it into an error message.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sound of a clip: signed 16-bit interleaved samples. Filters that only touch pictures hand
// their source's sound on unchanged, so a chain shares one.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual std::int64_t sampleCount() const = 0;
    virtual void read(std::int64_t start, std::int64_t count, std::int16_t* out) = 0;
};

// One step of a script's chain. Clips pull their pictures from the clips they were made from,
// on demand, one frame at a time.
class VideoClip {
public:
    VideoClip(const VideoProperties& video, std::shared_ptr<AudioSource> audio)
        : video_(video), audio_(std::move(audio)) {}
    virtual ~VideoClip() = default;
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    const VideoProperties& video() const { return video_; }
    const std::shared_ptr<AudioSource>& audio() const { return audio_; }

    // Frame n, 0 <= n < frameCount. Throws FrameError.
    virtual FramePtr frame(int n) = 0;

    // Writes frame n into `target`, a picture of this clip's format and size. Clips that build
    // their pictures anyway override it to build them in place, which spares a copy when the
    // next step wants the picture inside a larger one (borders) or to draw on it (plug-ins).
    virtual void renderInto(int n, const Image& target);

protected:
    VideoProperties video_;
    std::shared_ptr<AudioSource> audio_;
};

using ClipPtr = std::shared_ptr<VideoClip>;

} // namespace ombrel::avs
