#pragma once

#include "vdubmod/Ffmpeg.h"
#include "vdubmod/PacketReader.h"
#include "vdubmod/PictureSource.h"

#include <string>

namespace ombrel::vdub {

// Pictures of an AVI's video stream, decoded with FFmpeg. A dropped (empty) frame shows the
// picture before it. Pictures the codec cannot take as they are (neither 4:2:0 nor BGR) are
// converted to 4:2:0.
class AviPictureSource : public PictureSource {
public:
    AviPictureSource(const std::string& path, int videoStream, AVRational frameRate);

    XvidEncoderFormat format() const override { return format_; }
    XvidPicture picture(std::int64_t n) override;

private:
    // Decodes the next picture into pending_; false at the end of the stream.
    bool decodeNext();
    XvidPicture pictureOf(const AVFrame* frame);

    PacketReader reader_;
    CodecContext decoder_;
    Packet packet_ = newPacket();
    Frame current_ = newFrame();
    Frame pending_ = newFrame();
    Frame converted_;
    Scaler scaler_;
    bool hasCurrent_ = false;
    bool hasPending_ = false;
    bool ended_ = false;
    bool draining_ = false;
    std::int64_t decodedCount_ = 0;
    std::int64_t pendingIndex_ = 0;
    std::int64_t currentIndex_ = 0;
    XvidEncoderFormat format_;
};

} // namespace ombrel::vdub
