#pragma once

// The frame grabber of the cropping and resizing tools: it points the AVI file interface at a file
// (their .avs scripts), and draws single frames, chosen by the caller, into 24-bit bitmaps. It
// plays nothing and keeps no time.

#include "platform/MessagesInfo.h"
#include "platform/avifile/AviFile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel {

// A 24-bit picture: B, G, R per pixel, top row first, rows of width * 3 bytes.
struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Makes the bitmap width x height, black.
    void setSize(int newWidth, int newHeight);
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 3;
    }
};

class FrameGrabber {
public:
    // How files are opened; tests put a stand-in here for the branches real files cannot take.
    using Opener = std::function<std::unique_ptr<ombrel::AviFile>(const QString&)>;

    // Initialises the AVI file interface. `messages` shows the warning when the stream's pictures
    // come only in the decoder's own format (may be null).
    explicit FrameGrabber(MessagesInfo* messages = nullptr, Opener opener = {});
    // Closes an open stream, then shuts the AVI file interface down.
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // A path other than fileName() (exact comparison) is stored and opened after closing the old
    // one; the same path again does nothing, even when the file changed; an empty path closes.
    void setFileName(const QString& path);
    QString fileName() const { return fileName_; }

    void openStream();
    // Forgets the frame count; the picture size stays that of the last file opened.
    void closeStream();

    bool isOpen() const { return opened_; }
    std::int32_t frameCount() const { return frameCount_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // The frame drawFrame() draws; opening a file sets it to the stream's first frame.
    std::int32_t currentFrame() const { return currentFrame_; }
    void setCurrentFrame(std::int32_t frame) { currentFrame_ = frame; }

    // While open: a current frame above frameCount() - 1 becomes frameCount() - 1, below 0
    // becomes 0.
    void clampPosition();

    // Draws the current frame (clamped first) onto `target` at (0, 0) without scaling; nothing
    // when not open or when the frame cannot be decoded.
    void drawFrame(Bitmap24& target);

    // The warning when no decoder gives 24-bit pictures but one gives its own format.
    static const QString kNoRgbDecoderWarning;

private:
    void releaseStreamAndFile();

    QString fileName_;
    bool opened_ = false;
    std::int32_t frameCount_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::unique_ptr<ombrel::AviFile> aviFile_;
    std::unique_ptr<AviStream> stream_;
    std::int32_t currentFrame_ = 0;
    std::unique_ptr<AviFrameDecoder> frameDecoder_;

    MessagesInfo* messages_;
    Opener opener_;
};

} // namespace ombrel
