/*
 * Adapts an FFmpeg-based video stream reader to the AviFile, AviStream and AviFrameDecoder
 * interfaces. openMediaAviFile builds one shared reader, which the file, each stream it hands out
 * and each decoder all hold. MediaFile offers only stream 0, and MediaStream reports timing and
 * the declared format from the reader. MediaDecoder turns frame n into a picture by mapping chunk
 * n to its picture and scaling it into a 24-bit bottom-up BGR or 32-bit RGB buffer. A static
 * initialiser registers the opener in every program that links this object.
 */
#include "platform/avifile/AviFileMedia.h"

#include "avs/frame/ImageOps.h"
#include "avs/frame/Scaler.h"
#include "avs/media/VideoStreamReader.h"
#include "platform/avifile/AviFileDib.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <vector>

namespace ombrel {

namespace {

using avs::VideoStreamReader;

// Decodes frames of one stream in the format fixed when the decoder was opened; pixels_ is
// refilled on every getFrame call.
class MediaDecoder : public AviFrameDecoder {
public:
    // The scaler flags ask for bicubic scaling, accurate rounding and full chroma interpolation on
    // input and output.
    MediaDecoder(std::shared_ptr<VideoStreamReader> reader, const BitmapInfoHeader& format)
        : reader_(std::move(reader)), format_(format),
          scaler_(SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP) {}

    std::optional<DecodedFrame> getFrame(int n) override {
        try {
            const int width = reader_->width();
            const int height = reader_->height();
            // Frame n is chunk n of the reader's index, mapped to the picture that chunk yields.
            const auto picture = reader_->picture(reader_->index().pictureOfChunk(n));
            avs::FrameView view;
            view.width = width;
            view.height = height;
            avs::Image target;
            // Any depth other than 24 is served as 32-bit RGB.
            if (format_.biBitCount == 24) {
                // Room after the pixels: the scaler writes the top row last in memory and its
                // vector code may write a little past it.
                pixels_.assign(static_cast<std::size_t>(avs::bgr24RowSize(width)) * height + 64, 0);
                target = avs::bottomUpBgr24(pixels_.data(), width, height);
                view.format = avs::PixelFormat::Bgr24BottomUp;
                view.strides[0] = avs::bgr24RowSize(width);
            } else {
                // Rows of width * 4 bytes need no padding; the 64 spare bytes are kept as in the
                // 24-bit case.
                pixels_.assign(static_cast<std::size_t>(width) * 4 * height + 64, 0);
                target.format = avs::PixelFormat::Rgb32;
                target.width = width;
                target.height = height;
                target.data[0] = pixels_.data();
                target.linesize[0] = width * 4;
                view.format = avs::PixelFormat::Rgb32;
                view.strides[0] = width * 4;
            }
            scaler_.scaleFrom(picture->data, picture->linesize, picture->format, picture->width,
                              picture->height, target);
            view.planes[0] = pixels_.data();
            return decodedFrame(format_, view);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    std::shared_ptr<VideoStreamReader> reader_;
    BitmapInfoHeader format_;
    avs::Scaler scaler_;
    std::vector<std::uint8_t> pixels_;
};

class MediaStream : public AviStream {
public:
    explicit MediaStream(std::shared_ptr<VideoStreamReader> reader) : reader_(std::move(reader)) {}

    std::optional<AviStreamInfo> info() const override {
        const AVStream& stream = reader_->stream();
        AviStreamInfo info;
        info.fccHandler = stream.codecpar->codec_tag;
        const AVRational rate = reader_->frameRate();
        // The reader's frame rate becomes rate over scale; for example, 30000/1001 gives dwRate
        // 30000 and dwScale 1001.
        info.dwRate = static_cast<std::uint32_t>(rate.num);
        info.dwScale = static_cast<std::uint32_t>(rate.den);
        info.dwLength = static_cast<std::uint32_t>(length());
        info.rcFrame = {0, 0, reader_->width(), reader_->height()};
        return info;
    }

    // The format the file declares for the stream (the AVI's "strf" header).
    std::optional<BitmapInfoHeader> readFormat(int) const override {
        const AVCodecParameters& codec = *reader_->stream().codecpar;
        BitmapInfoHeader header;
        header.biWidth = codec.width;
        header.biHeight = codec.height;
        // A depth the codec leaves at 0 or below is reported as 24.
        header.biBitCount = static_cast<std::uint16_t>(
            codec.bits_per_coded_sample > 0 ? codec.bits_per_coded_sample : 24);
        // Raw video is declared uncompressed; any other codec keeps its tag as the compression.
        header.biCompression = codec.codec_id == AV_CODEC_ID_RAWVIDEO ? BI_RGB : codec.codec_tag;
        // Counted in 64 bits before narrowing: 1920 x 1080 at 24 bits gives 6220800 bytes.
        header.biSizeImage = static_cast<std::uint32_t>(static_cast<std::uint64_t>(codec.width) *
                                                        codec.height * header.biBitCount / 8);
        return header;
    }

    std::unique_ptr<AviFrameDecoder> getFrameOpen(const BitmapInfoHeader* wanted) override {
        // When no deliverable format comes back for the request, no decoder is opened.
        const auto format = deliverableFormat(wanted, reader_->width(), reader_->height());
        if (!format) {
            return nullptr;
        }
        return std::make_unique<MediaDecoder>(reader_, *format);
    }

    std::int64_t length() const {
        const auto& index = reader_->index();
        const std::int64_t declared = reader_->declaredLength();
        // Without a positive declared length, the length is one past the dts of the last indexed
        // picture; for example, a last dts of 249 gives 250.
        return declared > 0 ? declared : index.packet(index.pictureCount() - 1).dts + 1;
    }

private:
    std::shared_ptr<VideoStreamReader> reader_;
};

class MediaFile : public AviFile {
public:
    explicit MediaFile(std::shared_ptr<VideoStreamReader> reader) : reader_(std::move(reader)) {}

    std::optional<AviFileInfo> info() const override {
        // Timing comes from a temporary MediaStream over the same reader, so the file and its
        // stream report the same rate and length.
        const auto stream = MediaStream(reader_).info();
        AviFileInfo info;
        info.dwWidth = static_cast<std::uint32_t>(reader_->width());
        info.dwHeight = static_cast<std::uint32_t>(reader_->height());
        info.dwRate = stream->dwRate;
        info.dwScale = stream->dwScale;
        info.dwLength = stream->dwLength;
        return info;
    }

    std::unique_ptr<AviStream> videoStream(int index) override {
        // Only stream 0 exists.
        if (index != 0) {
            return nullptr;
        }
        return std::make_unique<MediaStream>(reader_);
    }

private:
    std::shared_ptr<VideoStreamReader> reader_;
};

} // namespace

std::unique_ptr<AviFile> openMediaAviFile(const QString& path, QString& error) {
    try {
        auto reader = std::make_shared<VideoStreamReader>(path.toStdString());
        // A file the reader opens but does not see as AVI is refused, with its path in the error.
        if (!reader->isAvi()) {
            error = QStringLiteral("\"%1\" is not an AVI file").arg(path);
            return nullptr;
        }
        return std::make_unique<MediaFile>(std::move(reader));
    } catch (const std::exception& failure) {
        error = QString::fromStdString(failure.what());
    }
    return nullptr;
}

namespace {

// Linked as objects, so this runs in every program that links the reader.
[[maybe_unused]] const bool registered = (setMediaAviFileOpener(&openMediaAviFile), true);

} // namespace

} // namespace ombrel
