#pragma once

#include "avs/media/FfmpegSupport.h"
#include "avs/media/PictureIndex.h"

#include <memory>
#include <string>

namespace ombrel::avs {

// The first video stream of a media file, picture by picture, with frame-accurate random access:
// reading pictures in increasing order decodes forward and never seeks; any other request seeks
// to the key frame before the picture and decodes on from there. Used by one thread at a time.
class VideoStreamReader {
public:
    // Opens `path` and decodes its first picture, so that a file that cannot be decoded fails
    // here. `threads` is the decoder's thread count (0: one per processor). Throws MediaError.
    explicit VideoStreamReader(const std::string& path, int threads = 0);
    ~VideoStreamReader();
    VideoStreamReader(const VideoStreamReader&) = delete;
    VideoStreamReader& operator=(const VideoStreamReader&) = delete;

    const std::string& path() const { return path_; }
    bool isAvi() const { return isAvi_; }
    const AVStream& stream() const { return *format_->streams[streamIndex_]; }
    const PictureIndex& index() const { return index_; }
    int pictureCount() const { return index_.pictureCount(); }
    bool hasAudioStream() const { return firstStreamOf(*format_, AVMEDIA_TYPE_AUDIO) >= 0; }

    // The size and pixel format of the decoded pictures.
    int width() const { return width_; }
    int height() const { return height_; }
    AVPixelFormat pixelFormat() const { return pixelFormat_; }

    // The stream's own frame rate: for AVI exactly its rate / scale, otherwise the container's
    // average (or base) rate, or 25 when it names none.
    AVRational frameRate() const;
    // The stream's length in frames as the container declares it (the AVI stream length, dropped
    // frames included), or 0 when it declares none.
    std::int64_t declaredLength() const;

    // Picture `picture` (0 <= picture < pictureCount()). Throws MediaError when the file cannot be
    // read any more. A picture the stream lacks (a damaged part) is served as the nearest one
    // decoded before it.
    std::shared_ptr<const AVFrame> picture(int picture);

    // How often the reader has sought so far (reading in order never does).
    int seekCount() const { return seekCount_; }

private:
    enum class Outcome { Found, Passed, Ended };

    void openFormat();
    void openStreamAt(int streamIndex);
    bool canContinueTo(int picture) const;
    // Seeks so that decoding reaches `picture`, starting `stepsBack` key frames earlier than the
    // nearest. Returns false when decoding already started from the very beginning.
    bool seekFor(int picture, int stepsBack);
    void restartFromBeginning();
    void resetDecoding(bool fromBeginning);
    Outcome decodeUntil(int picture);
    bool takeDecodedPicture(int wanted, Outcome& outcome);
    void feedNextPacket();

    std::string path_;
    int threads_;
    FormatContextHandle format_;
    int streamIndex_ = -1;
    bool isAvi_ = false;
    CodecContextHandle decoder_;
    PacketHandle packet_;
    AvFrameHandle decoded_;
    PictureIndex index_;

    int width_ = 0;
    int height_ = 0;
    AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
    // How many packets late a reordering decoder delivers its pictures (DecodeTimestamps only).
    int decoderDelay_ = 0;
    bool calibrating_ = true;

    // The decoding session since the last seek.
    bool running_ = false;
    bool draining_ = false;
    int drainedPictures_ = 0;
    bool fromBeginning_ = false;
    bool sawKeyPicture_ = false;
    int lastPicture_ = -1;
    int fedOrdinal_ = -1;
    std::shared_ptr<AVFrame> lastFrame_;

    int seekCount_ = 0;
    int cachedPicture_ = -1;
    std::shared_ptr<AVFrame> cached_;
};

} // namespace ombrel::avs
