/*
 * Opens a file through the AVI file interface and copies single decoded frames into 24-bit
 * bitmaps. setFileName closes any open stream, then openStream opens the file, takes video stream
 * 0, and reads its length, size and first frame. openStream then asks for a decoder of 24-bit
 * uncompressed pictures and falls back to the stream's own format with a warning. The grabber
 * counts as open only when file, stream and decoder all exist. A failed step releases whatever was
 * already acquired. drawFrame clamps the current frame, decodes it and copies its rows into the
 * target.
 */
#include "platform/avifile/FrameGrabber.h"

#include "i18n/Marker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ombrel {

const QString FrameGrabber::kNoRgbDecoderWarning =
    N_("No suitable compressor could be found to give RGB32 images.\rIf the video does not appear "
       "in the video window, recompress.");

// Negative sizes become 0, which gives an empty bitmap.
void Bitmap24::setSize(int newWidth, int newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
}

FrameGrabber::FrameGrabber(MessagesInfo* messages, Opener opener)
    : messages_(messages), opener_(std::move(opener)) {
    if (!opener_) {
        // Without a given opener, files are opened with AviFile::open.
        opener_ = [](const QString& path) { return AviFile::open(path); };
    }
    AVIFileInit();
}

FrameGrabber::~FrameGrabber() {
    // closeStream is called only while open.
    if (opened_) {
        closeStream();
    }
    AVIFileExit();
}

void FrameGrabber::setFileName(const QString& path) {
    if (path == fileName_) {
        return;
    }
    fileName_ = path;
    closeStream();
    openStream();
}

void FrameGrabber::releaseStreamAndFile() {
    // Decoder, then stream, then file: each is released before the object it came from.
    frameDecoder_.reset();
    stream_.reset();
    aviFile_.reset();
}

void FrameGrabber::openStream() {
    opened_ = false;
    if (fileName_.isEmpty()) {
        return;
    }
    aviFile_ = opener_(fileName_);
    if (!aviFile_) {
        return;
    }
    stream_ = aviFile_->videoStream(0);
    if (!stream_) {
        releaseStreamAndFile();
        return;
    }
    const std::optional<AviStreamInfo> info = stream_->info();
    if (!info) {
        releaseStreamAndFile();
        return;
    }
    frameCount_ = static_cast<std::int32_t>(info->dwLength);
    // The size comes from the frame rectangle; for example, 0,0 to 720,576 gives 720 x 576.
    width_ = info->rcFrame.right - info->rcFrame.left;
    height_ = info->rcFrame.bottom - info->rcFrame.top;
    currentFrame_ = static_cast<std::int32_t>(info->dwStart);

    std::optional<BitmapInfoHeader> wanted = stream_->readFormat(stream_->start());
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
    frameDecoder_ = stream_->getFrameOpen(&*wanted);
    if (!frameDecoder_) {
        // A null request asks for the stream's own format; the warning shows only when that
        // decoder opens and a messages object exists.
        frameDecoder_ = stream_->getFrameOpen(nullptr);
        if (frameDecoder_ && messages_) {
            messages_->ask(Message{N_("Warning"), kNoRgbDecoderWarning, MessageIcon::Warning,
                                   MessageButtons::Ok});
        }
    }
    if (frameDecoder_) {
        opened_ = true;
    } else {
        releaseStreamAndFile();
    }
}

void FrameGrabber::closeStream() {
    if (!opened_) {
        return;
    }
    releaseStreamAndFile();
    opened_ = false;
    // The width and height keep their last values.
    frameCount_ = 0;
}

void FrameGrabber::clampPosition() {
    if (!opened_) {
        return;
    }
    // With a frame count of 0 this sets -1, which the next check raises to 0.
    if (currentFrame_ > frameCount_ - 1) {
        currentFrame_ = frameCount_ - 1;
    }
    if (currentFrame_ < 0) {
        currentFrame_ = 0;
    }
}

void FrameGrabber::drawFrame(Bitmap24& target) {
    if (!opened_) {
        return;
    }
    clampPosition();
    const std::optional<DecodedFrame> frame = frameDecoder_->getFrame(currentFrame_);
    if (!frame) {
        return;
    }
    const BitmapInfoHeader& header = frame->format;
    // Only 24- and 32-bit pictures with a positive width are drawn.
    if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biWidth <= 0) {
        return;
    }
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const int bytesPerPixel = header.biBitCount / 8;
    // Rows are padded to four bytes: a width of 101 at 3 bytes is 303, rounded up to 304.
    const qsizetype rowSize = (static_cast<qsizetype>(width) * bytesPerPixel + 3) / 4 * 4;
    // The pixel data must hold every row, or nothing is drawn.
    if (frame->pixels.size() < rowSize * height) {
        return;
    }
    const char* pixels = frame->pixels.constData();
    // Only the overlap of frame and target is copied; the rest of the target keeps its pixels.
    const int rows = std::min(height, target.height);
    const int columns = std::min(width, target.width);
    for (int y = 0; y < rows; ++y) {
        // A positive biHeight means the rows are stored bottom-up, so output row 0 reads the last
        // stored row.
        const int stored = header.biHeight > 0 ? height - 1 - y : y;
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
