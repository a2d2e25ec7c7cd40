#pragma once

// The AVI file interface: what the Windows AVIFile functions give the frame grabber and the
// preview (stream information, the stream's format, frames decoded to device-independent
// bitmaps), done here over Ombrel's own parts. Scripts (".avs", any case) are served by the frame
// server libombrel-avs.so, loaded from the program folder or else the system's library folders;
// every other file is read with FFmpeg as an AVI file, frame n being its chunk n (a dropped frame
// repeats the picture before it). Used by one thread at a time per opened file.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ombrel {

// Four-character codes as the AVI format stores them ('vids' is 0x73646976).
constexpr std::uint32_t fourCc(char a, char b, char c, char d) {
    return static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b) << 8 |
           static_cast<std::uint8_t>(c) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}
constexpr std::uint32_t streamtypeVIDEO = fourCc('v', 'i', 'd', 's');
constexpr std::uint32_t BI_RGB = 0;

// A picture format as the AVI interface describes frames: the fields of a bitmap info header.
struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: bottom row first
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    bool operator==(const BitmapInfoHeader&) const = default;
};

// A decoded frame: its format and its pixel rows, bottom row first for a positive height, each
// row padded to 4 bytes.
struct DecodedFrame {
    BitmapInfoHeader format;
    QByteArray pixels;
};

struct AviRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What AVIStreamInfo reports of a video stream.
struct AviStreamInfo {
    std::uint32_t fccType = streamtypeVIDEO;
    std::uint32_t fccHandler = 0;
    std::uint32_t dwScale = 1;
    std::uint32_t dwRate = 25; // frames per second = dwRate / dwScale
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0; // frames
    AviRect rcFrame;
};

// What AVIFileInfo reports of a file.
struct AviFileInfo {
    std::uint32_t dwStreams = 1;
    std::uint32_t dwWidth = 0;
    std::uint32_t dwHeight = 0;
    std::uint32_t dwScale = 1;
    std::uint32_t dwRate = 25;
    std::uint32_t dwLength = 0;
};

// Decodes a stream's frames into packed device-independent bitmaps (AVIStreamGetFrame).
class AviFrameDecoder {
public:
    virtual ~AviFrameDecoder() = default;
    // Frame n; nothing when it cannot be decoded.
    virtual std::optional<DecodedFrame> getFrame(int n) = 0;
};

// A video stream of an opened file (AVIFileGetStream).
class AviStream {
public:
    virtual ~AviStream() = default;
    virtual std::optional<AviStreamInfo> info() const = 0;
    virtual int start() const { return 0; }
    // The stream's format at `position` (AVIStreamReadFormat).
    virtual std::optional<BitmapInfoHeader> readFormat(int position) const = 0;
    // A decoder to `wanted` (BI_RGB, 24 or 32 bits, the stream's size; positive height for bottom
    // up, negative for top down), or with no format to the decoder's own choice: 24-bit bottom
    // up. Null when it cannot deliver that format (AVIStreamGetFrameOpen).
    virtual std::unique_ptr<AviFrameDecoder> getFrameOpen(const BitmapInfoHeader* wanted) = 0;
};

// An opened file (AVIFileOpen).
class AviFile {
public:
    virtual ~AviFile() = default;
    virtual std::optional<AviFileInfo> info() const = 0;
    // Video stream `index` (0 is the first), or null.
    virtual std::unique_ptr<AviStream> videoStream(int index) = 0;

    // Opens `path` for reading; null with a reason in `error` when it cannot be opened (a script
    // error's full message for a script).
    static std::unique_ptr<AviFile> open(const QString& path, QString* error = nullptr);
};

// AVIFileInit and AVIFileExit: each user of the interface calls one Init and, when done, one
// Exit. The frame server is loaded on the first script opened and unloaded once every user has
// exited and every file opened through it is closed.
void AVIFileInit();
void AVIFileExit();
int aviFileUsers();

// How files other than scripts are opened: FFmpeg's reader, which registers itself in the
// programs that link it (the ombrel_avifile_media objects). The desktop program reads AVI files
// only through the frame server's scripts and leaves it out, so it loads none of FFmpeg's many
// libraries at start.
using MediaAviFileOpener = std::unique_ptr<AviFile> (*)(const QString& path, QString& error);
void setMediaAviFileOpener(MediaAviFileOpener opener);

} // namespace ombrel
