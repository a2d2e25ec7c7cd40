#pragma once

#include "vdubmod/Ffmpeg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ombrel::vdub {

// Writes a media file through one of FFmpeg's muxers: "avi" (which switches to OpenDML, further
// RIFF "AVIX" parts and an OpenDML index, once the file passes 1 GB), "wav" (RF64 past 4 GB) or
// "ogg". Streams are added before open(); packets go in with timestamps in their stream's time
// base (streamTimeBase() after open()). The file holds exactly the comments given: FFmpeg's own
// name is not added as the software comment.
class MediaWriter {
public:
    // `format` is the muxer's name; `path` is where the data goes; errors name the file as
    // `shownName`.
    MediaWriter(const char* format, std::string path, std::string shownName);
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // A stream with these codec parameters and time base; returns its index.
    int addStream(const AVCodecParameters* parameters, AVRational timeBase);

    // comments: INFO chunk identifiers ("ISFT") with their texts.
    void open(const std::vector<std::pair<std::string, std::string>>& comments);
    AVRational streamTimeBase(int index) const;

    // Writes one chunk; a packet without data writes an empty chunk (a dropped frame). The
    // packet is taken over and left blank.
    void write(AVPacket* packet);
    // Writes the index and closes the file.
    void finish();

private:
    std::string path_;
    std::string what_;
    AVFormatContext* context_ = nullptr;
    bool headerWritten_ = false;
    bool finished_ = false;
    std::vector<std::int64_t> lastDts_; // by stream
};

} // namespace ombrel::vdub
