#pragma once

#include "vdubmod/Ffmpeg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::vdub {

// Reads the packets of one stream of a media file, in file order.
class PacketReader {
public:
    enum class Chunks {
        AsStored, // each packet is the data as the file stores it (no parser joins or splits)
        Parsed,   // packets as FFmpeg's parser cuts them, with their durations
    };

    // `format` forces a demuxer by its FFmpeg name ("wav", "mp3"); empty lets FFmpeg probe.
    // Throws RunnerError when the file cannot be opened or read.
    PacketReader(const std::string& path, const std::string& format, Chunks chunks);

    AVFormatContext* context() const { return context_.get(); }
    // Stream indices of the file by media type, in file order.
    std::vector<int> streamsOfType(AVMediaType type) const;

    // Reads only stream `index` from now on.
    void select(int index);
    AVStream* stream() const { return context_->streams[selected_]; }

    // The next packet of the selected stream; false at the end of the file. Throws RunnerError
    // on a read error.
    bool next(AVPacket* packet);

    const std::string& path() const { return path_; }

    // Whether the packets read so far of the selected stream were all listed in the file's
    // index when it was opened. An AVI with its index lists every chunk with data, so a stream
    // that ends early there ends in dropped frames; a file cut short has lost its index, and
    // FFmpeg indexes its chunks only as it reads them.
    bool readPacketsWereIndexed() const;

private:
    std::string path_;
    InputContext context_;
    int selected_ = -1;
    std::vector<int> indexedAtOpen_; // index entries by stream
    std::int64_t packetsRead_ = 0;   // of the selected stream
};

} // namespace ombrel::vdub
