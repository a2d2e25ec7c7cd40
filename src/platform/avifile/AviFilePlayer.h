#pragma once

// TAviPlayer, the frame grabber of the cropping and resizing tools: it points the AVI file
// interface at a file (their .avs scripts), and draws single frames, chosen by the caller, into
// 24-bit bitmaps. It plays nothing and keeps no time.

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

class TAviPlayer {
public:
    // How files are opened; tests put a stand-in here for the branches real files cannot take.
    using Opener = std::function<std::unique_ptr<ombrel::AviFile>(const QString&)>;

    // Calls AVIFileInit. `messages` shows the warning of OpenStream step 8 (may be null).
    explicit TAviPlayer(MessagesInfo* messages = nullptr, Opener opener = {});
    // Closes an open stream, then AVIFileExit.
    virtual ~TAviPlayer();
    TAviPlayer(const TAviPlayer&) = delete;
    TAviPlayer& operator=(const TAviPlayer&) = delete;

    // A path other than FileName (exact comparison) is stored and opened after closing the old
    // one; the same path again does nothing, even when the file changed; an empty path closes.
    void SetFileName(const QString& path);

    virtual void OpenStream();
    virtual void CloseStream();

    // While Opened: CurrentFrame above FrameCount - 1 becomes FrameCount - 1, below 0 becomes 0.
    void ClampPosition();

    // Draws frame CurrentFrame (clamped first) onto `target` at (0, 0) without scaling; nothing
    // when not Opened or when the frame cannot be decoded.
    void DrawFrame(Bitmap24& target);

    // The fields, in the order the grabber has always had them.
    QString FileName;
    bool Opened = false;
    std::int32_t FrameCount = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::unique_ptr<ombrel::AviFile> AviFile;
    std::unique_ptr<AviStream> Stream;
    std::int32_t CurrentFrame = 0;
    std::unique_ptr<AviFrameDecoder> FrameDecoder;

    // The warning when no decoder gives 24-bit pictures but one gives its own format.
    static const QString kNoRgbDecoderWarning;

private:
    void releaseStreamAndFile();

    MessagesInfo* messages_;
    Opener opener_;
};

} // namespace ombrel
