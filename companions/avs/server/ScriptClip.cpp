/*
 * Adapts the script's final clip to the public clip interface. videoInfo and audioInfo copy the
 * clip's properties. getFrame and getAudio hold the mutex and turn exceptions into a false return
 * with a message. getFrame delegates to serve, which caches the last frame and format so a
 * repeated request skips decoding and conversion. The returned view points into current_ or bgr24_
 * and stays valid only until the next getFrame.
 */
#include "avs/server/ScriptClip.h"

#include "avs/frame/ImageOps.h"

#include <algorithm>

namespace ombrel::avs {

ScriptClip::ScriptClip(ClipPtr clip) : clip_(std::move(clip)) {}

VideoInfo ScriptClip::videoInfo() const noexcept {
    const VideoProperties& video = clip_->video();
    VideoInfo info;
    info.width = video.width;
    info.height = video.height;
    info.frameCount = video.frameCount;
    info.frameRate = video.rate;
    info.pixelFormat = video.format;
    return info;
}

AudioInfo ScriptClip::audioInfo() const noexcept {
    AudioInfo info;
    if (const auto& audio = clip_->audio()) {
        info.present = true;
        info.sampleRate = audio->sampleRate();
        info.channels = audio->channels();
        info.sampleCount = audio->sampleCount();
    }
    return info;
}

bool ScriptClip::getFrame(int n, PixelFormat format, FrameView& frame,
                          std::string& error) noexcept {
    // Held across serve, because serve changes the cache, the pool, the converter and bgr24_.
    std::lock_guard lock(mutex_);
    try {
        serve(n, format, frame);
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "the frame could not be served";
    }
    // After a failure the cache is dropped, so the next call decodes again.
    current_.reset();
    currentFrame_ = -1;
    return false;
}

void ScriptClip::serve(int n, PixelFormat format, FrameView& view) {
    const VideoProperties& video = clip_->video();
    // Numbers out of range serve the nearest frame: with 100 frames, -5 gives 0 and 250 gives 99.
    // A clip with zero frames still asks for frame 0.
    n = std::clamp(n, 0, std::max(video.frameCount - 1, 0));
    if (format == PixelFormat::Native) {
        format = video.format;
    }
    // The same frame and format as last time reuses current_ or bgr24_ unchanged.
    if (n != currentFrame_ || format != currentFormat_) {
        currentFrame_ = -1;
        FramePtr picture = clip_->frame(n);
        // BGR output lives in bgr24_, so the cached frame is released.
        if (format == PixelFormat::Bgr24BottomUp) {
            convertToBgr24(picture->image);
            current_.reset();
        } else if (format == video.format) {
            // A frame already in the requested format is handed out as it is, without copying.
            current_ = std::move(picture);
        } else {
            // The pool is created on the first conversion, with the format and size requested
            // then.
            if (!convertedPool_) {
                convertedPool_ = std::make_unique<FramePool>(format, video.width, video.height);
            }
            std::shared_ptr<Frame> converted = convertedPool_->acquire();
            converter_.convert(picture->image, converted->image);
            current_ = std::move(converted);
        }
        currentFrame_ = n;
        currentFormat_ = format;
    }

    // Reset first, so the planes and strides of unused planes stay empty.
    view = FrameView{};
    view.format = format;
    view.width = video.width;
    view.height = video.height;
    if (format == PixelFormat::Bgr24BottomUp) {
        view.planes[0] = bgr24_.data();
        view.strides[0] = bgr24RowSize(video.width);
        return;
    }
    for (int plane = 0; plane < current_->image.planeCount(); ++plane) {
        view.planes[plane] = current_->image.data[plane];
        view.strides[plane] = current_->image.linesize[plane];
    }
}

void ScriptClip::convertToBgr24(const Image& picture) {
    const int rowSize = bgr24RowSize(picture.width);
    // The scalers write the top row last in memory and may write a little past its end.
    bgr24_.assign(static_cast<std::size_t>(rowSize) * picture.height + 64, 0);
    const Image target = bottomUpBgr24(bgr24_.data(), picture.width, picture.height);
    // Rgb32 is copied by hand, keeping the first three bytes of each four-byte pixel.
    if (picture.format == PixelFormat::Rgb32) {
        for (int y = 0; y < picture.height; ++y) {
            const std::uint8_t* from =
                picture.data[0] + static_cast<std::ptrdiff_t>(y) * picture.linesize[0];
            std::uint8_t* to = target.data[0] + static_cast<std::ptrdiff_t>(y) * target.linesize[0];
            for (int x = 0; x < picture.width; ++x) {
                to[3 * x] = from[4 * x];
                to[3 * x + 1] = from[4 * x + 1];
                to[3 * x + 2] = from[4 * x + 2];
            }
        }
        return;
    }
    converter_.convert(picture, target);
}

bool ScriptClip::getAudio(std::int64_t start, std::int64_t count, std::int16_t* samples,
                          std::string& error) noexcept {
    std::lock_guard lock(mutex_);
    const auto& audio = clip_->audio();
    // Checked before the try block, so a clip without sound fails with a message rather than by
    // calling read.
    if (!audio) {
        error = "the script has no sound";
        return false;
    }
    try {
        audio->read(start, count, samples);
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "the sound could not be served";
    }
    return false;
}

} // namespace ombrel::avs
