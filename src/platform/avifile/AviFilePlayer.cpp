/*
 * Points the AVI file interface at a file and copies single decoded frames into 24-bit bitmaps.
 * SetFileName closes any open stream and calls OpenStream. OpenStream opens the file through the
 * opener, takes video stream 0, and reads its length, size and first frame. It then opens a
 * decoder for 24-bit uncompressed pictures, falling back to the stream's own format with a
 * warning. Opened is true only when file, stream and decoder all exist, and a failed step releases
 * what was already acquired. DrawFrame clamps CurrentFrame, decodes that frame and copies its rows
 * into the target.
 */
#include "platform/avifile/AviFilePlayer.h"

#include "i18n/Marker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ombrel {

const QString TAviPlayer::kNoRgbDecoderWarning =
    N_("No suitable compressor could be found to give RGB32 images.\rIf the video does not appear "
       "in the video window, recompress.");

// Negative sizes become 0, which gives an empty bitmap.
void Bitmap24::setSize(int newWidth, int newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
}

TAviPlayer::TAviPlayer(MessagesInfo* messages, Opener opener)
    : messages_(messages), opener_(std::move(opener)) {
    if (!opener_) {
        // Without a given opener, files are opened with AviFile::open.
        opener_ = [](const QString& path) { return AviFile::open(path); };
    }
    AVIFileInit();
}

TAviPlayer::~TAviPlayer() {
    if (Opened) {
        // The qualified call runs this class's CloseStream, and the Opened check skips it when
        // nothing is open.
        TAviPlayer::CloseStream();
    }
    AVIFileExit();
}

void TAviPlayer::SetFileName(const QString& path) {
    if (path == FileName) {
        return;
    }
    FileName = path;
    CloseStream();
    OpenStream();
}

void TAviPlayer::releaseStreamAndFile() {
    // Decoder first, then stream, then file, so each goes before the object it was opened from.
    FrameDecoder.reset();
    Stream.reset();
    AviFile.reset();
}

void TAviPlayer::OpenStream() {
    Opened = false;
    if (FileName.isEmpty()) {
        return;
    }
    AviFile = opener_(FileName);
    if (!AviFile) {
        return;
    }
    Stream = AviFile->videoStream(0);
    if (!Stream) {
        releaseStreamAndFile();
        return;
    }
    const std::optional<AviStreamInfo> info = Stream->info();
    if (!info) {
        releaseStreamAndFile();
        return;
    }
    FrameCount = static_cast<std::int32_t>(info->dwLength);
    // The size comes from the frame rectangle; for example, 0,0 to 720,576 gives 720 x 576.
    Width = info->rcFrame.right - info->rcFrame.left;
    Height = info->rcFrame.bottom - info->rcFrame.top;
    CurrentFrame = static_cast<std::int32_t>(info->dwStart);

    const std::optional<QByteArray> format = Stream->readFormat(Stream->start());
    std::optional<BitmapInfoHeader> wanted =
        format ? BitmapInfoHeader::fromBytes(*format) : std::nullopt;
    if (!wanted) {
        releaseStreamAndFile();
        return;
    }
    // The stream's own header, asked for as uncompressed 24-bit pixels: three bytes a pixel,
    // the image size counted without row padding.
    wanted->biCompression = BI_RGB;
    if (wanted->biBitCount != 24) {
        wanted->biBitCount = 24;
        // For a 32-bit 640 x 480 header with biPlanes 1, this gives 640 * 480 * 1 * 3 = 921600.
        wanted->biSizeImage = static_cast<std::uint32_t>(std::lround(
            static_cast<double>(wanted->biWidth) * std::abs(static_cast<double>(wanted->biHeight)) *
            wanted->biPlanes * 24 / 8));
    }
    FrameDecoder = Stream->getFrameOpen(&*wanted);
    if (!FrameDecoder) {
        // A null request asks for the stream's own format; the warning shows only when that
        // decoder opens and a messages object exists.
        FrameDecoder = Stream->getFrameOpen(nullptr);
        if (FrameDecoder && messages_) {
            messages_->ask(Message{N_("Warning"), kNoRgbDecoderWarning, MessageIcon::Warning,
                                   MessageButtons::Ok});
        }
    }
    if (FrameDecoder) {
        Opened = true;
    } else {
        releaseStreamAndFile();
    }
}

void TAviPlayer::CloseStream() {
    if (!Opened) {
        return;
    }
    releaseStreamAndFile();
    Opened = false;
    // Width and Height keep their last values.
    FrameCount = 0;
}

void TAviPlayer::ClampPosition() {
    if (!Opened) {
        return;
    }
    // With FrameCount 0 this sets -1, which the next check raises to 0.
    if (CurrentFrame > FrameCount - 1) {
        CurrentFrame = FrameCount - 1;
    }
    if (CurrentFrame < 0) {
        CurrentFrame = 0;
    }
}

void TAviPlayer::DrawFrame(Bitmap24& target) {
    if (!Opened) {
        return;
    }
    ClampPosition();
    const QByteArray dib = FrameDecoder->getFrame(CurrentFrame);
    const std::optional<BitmapInfoHeader> header = BitmapInfoHeader::fromBytes(dib);
    // Only 24- and 32-bit pictures with a positive width are drawn.
    if (!header || (header->biBitCount != 24 && header->biBitCount != 32) || header->biWidth <= 0) {
        return;
    }
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    const int bytesPerPixel = header->biBitCount / 8;
    // DIB rows are padded to four bytes: a width of 101 at 3 bytes is 303, rounded up to 304.
    const qsizetype rowSize = (static_cast<qsizetype>(width) * bytesPerPixel + 3) / 4 * 4;
    // The header must be followed by every row, or nothing is drawn.
    if (dib.size() < BitmapInfoHeader::kSize + rowSize * height) {
        return;
    }
    const char* pixels = dib.constData() + BitmapInfoHeader::kSize;
    // Only the overlap of frame and target is copied; the rest of the target keeps its pixels.
    const int rows = std::min(height, target.height);
    const int columns = std::min(width, target.width);
    for (int y = 0; y < rows; ++y) {
        // A positive biHeight means the rows are stored bottom-up, so output row 0 reads the last
        // stored row.
        const int stored = header->biHeight > 0 ? height - 1 - y : y;
        const auto* from = reinterpret_cast<const std::uint8_t*>(pixels + rowSize * stored);
        std::uint8_t* to = target.row(y);
        if (bytesPerPixel == 3) {
            std::memcpy(to, from, static_cast<std::size_t>(columns) * 3);
            continue;
        }
        // 32-bit pixels drop their fourth byte.
        for (int x = 0; x < columns; ++x) {
            std::memcpy(to + 3 * x, from + 4 * x, 3);
        }
    }
}

} // namespace ombrel
