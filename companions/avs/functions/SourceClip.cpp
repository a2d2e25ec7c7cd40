/*
 * Opens a media file as the first clip of a chain and serves its pictures by frame number. open()
 * checks the picture size and picks the clip's format: 4:2:0 for even-sized non-RGB sources, RGB32
 * otherwise. It also counts the frames under the chosen numbering. The constructor then decides
 * whether decoded pictures can be handed on as they are. frame() maps a frame number to a decoded
 * picture and keeps the last one; wrap() either shares the decoder's planes or converts the
 * picture into a pooled frame.
 */
#include "avs/functions/SourceClip.h"

#include "avs/media/AudioStreamReader.h"
#include "avs/script/ScriptError.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <climits>

namespace ombrel::avs {

namespace {

// Serves the sound through its own reader opened on the same path, so audio reads do not move the
// video reader.
class MediaAudio : public AudioSource {
public:
    explicit MediaAudio(const std::string& path) : reader_(path) {}
    int sampleRate() const override { return reader_.sampleRate(); }
    int channels() const override { return reader_.channels(); }
    std::int64_t sampleCount() const override { return reader_.sampleCount(); }
    void read(std::int64_t start, std::int64_t count, std::int16_t* out) override {
        reader_.read(start, count, out);
    }

private:
    AudioStreamReader reader_;
};

// PAL8 is tested by name because it is not covered by the RGB flag check; a format with no
// descriptor counts as not RGB.
bool isRgbFormat(AVPixelFormat format) {
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    return format == AV_PIX_FMT_PAL8 || (description && (description->flags & AV_PIX_FMT_FLAG_RGB));
}

} // namespace

ClipPtr SourceClip::open(const std::string& path, Numbering numbering, std::optional<Rational> rate,
                         bool withAudio) {
    auto reader = std::make_unique<VideoStreamReader>(path);
    // Chunk numbering needs the AVI index, so any other container is refused before anything else
    // is read.
    if (numbering == Numbering::AviChunks && !reader->isAvi()) {
        throw MediaError("\"" + path + "\" is not an AVI file (DirectShowSource opens others)");
    }
    const int width = reader->width();
    const int height = reader->height();
    // The same bound applies to script size arguments, so a size accepted here is accepted
    // everywhere else.
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        throw MediaError("the pictures of \"" + path + "\" are " + std::to_string(width) + "x" +
                         std::to_string(height) + ", which the frame server cannot serve");
    }

    VideoProperties video;
    video.width = width;
    video.height = height;
    // Example: 1920x1080 YUV becomes Yuv420p; 721x480 YUV becomes Rgb32, because 4:2:0 needs even
    // sides; any RGB source becomes Rgb32.
    const bool evenSize = width % 2 == 0 && height % 2 == 0;
    video.format =
        evenSize && !isRgbFormat(reader->pixelFormat()) ? PixelFormat::Yuv420p : PixelFormat::Rgb32;
    const AVRational ownRate = reader->frameRate();
    video.rate = rate ? *rate : Rational{ownRate.num, ownRate.den};

    // With chunk numbering, the count is the file's declared length when positive, else the last
    // picture's dts (its chunk number) plus one. Example: last picture at chunk 11 with dropped
    // chunks between gives 12 frames.
    std::int64_t frames = reader->pictureCount();
    if (numbering == Numbering::AviChunks) {
        const auto& index = reader->index();
        const std::int64_t lastChunk = index.packet(index.pictureCount() - 1).dts;
        frames = reader->declaredLength() > 0 ? reader->declaredLength() : lastChunk + 1;
    }
    // Frame numbers are int, so a longer stream is cut at INT_MAX frames.
    video.frameCount = static_cast<int>(std::min<std::int64_t>(frames, INT_MAX));

    std::shared_ptr<AudioSource> audio;
    // Without audio requested, or with no audio stream, the clip has no sound source at all.
    if (withAudio && reader->hasAudioStream()) {
        audio = std::make_shared<MediaAudio>(path);
    }
    return ClipPtr(new SourceClip(video, std::move(audio), std::move(reader), numbering));
}

SourceClip::SourceClip(const VideoProperties& video, std::shared_ptr<AudioSource> audio,
                       std::unique_ptr<VideoStreamReader> reader, Numbering numbering)
    : VideoClip(video, std::move(audio)), reader_(std::move(reader)), numbering_(numbering) {
    const AVPixelFormat decoded = reader_->pixelFormat();
    // Pass-through is chosen only when the clip is 4:2:0 and the decoder already gives 4:2:0. In
    // that case no pool or converter is made here.
    passThrough_ = video_.format == PixelFormat::Yuv420p &&
                   (decoded == AV_PIX_FMT_YUV420P || decoded == AV_PIX_FMT_YUVJ420P);
    if (!passThrough_) {
        pool_ = std::make_unique<FramePool>(video_.format, video_.width, video_.height);
        converter_ = std::make_unique<Scaler>(SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
    }
}

FramePtr SourceClip::frame(int n) {
    // Decoded numbering holds the last picture for frames past the end: with 100 pictures, frame
    // 150 shows picture 99.
    const int picture = numbering_ == Numbering::AviChunks
                            ? reader_->index().pictureOfChunk(n)
                            : std::min(n, reader_->pictureCount() - 1);
    // One picture is cached, so dropped chunks and held end frames return the same frame without
    // decoding again.
    if (picture == cachedPicture_ && cached_) {
        return cached_;
    }
    try {
        cached_ = wrap(reader_->picture(picture));
    } catch (const MediaError& error) {
        throw FrameError(error.what());
    }
    cachedPicture_ = picture;
    return cached_;
}

FramePtr SourceClip::wrap(const std::shared_ptr<const AVFrame>& picture) {
    const bool sameShape = picture->width == video_.width && picture->height == video_.height;
    // The planes are shared only while the picture still has the size and format the constructor
    // checked.
    if (passThrough_ && sameShape && picture->format == reader_->pixelFormat()) {
        auto frame = std::make_shared<Frame>();
        frame->image.format = PixelFormat::Yuv420p;
        frame->image.width = video_.width;
        frame->image.height = video_.height;
        for (int plane = 0; plane < 3; ++plane) {
            frame->image.data[plane] = picture->data[plane];
            frame->image.linesize[plane] = picture->linesize[plane];
        }
        // Holding the AVFrame keeps the shared planes alive as long as this frame is in use.
        frame->storage = picture;
        return frame;
    }
    if (!pool_) {
        // The stream changed format or size midway: convert from now on.
        pool_ = std::make_unique<FramePool>(video_.format, video_.width, video_.height);
        converter_ = std::make_unique<Scaler>(SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
    }
    // The scaler converts whatever size and format arrived into the clip's fixed format and size.
    std::shared_ptr<Frame> frame = pool_->acquire();
    converter_->scaleFrom(picture->data, picture->linesize, picture->format, picture->width,
                          picture->height, frame->image);
    return frame;
}

} // namespace ombrel::avs
