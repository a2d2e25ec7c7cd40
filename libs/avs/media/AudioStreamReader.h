#pragma once

#include "avs/media/FfmpegSupport.h"

#include <cstdint>
#include <string>
#include <vector>

struct SwrContext;

namespace ombrel::avs {

// The first audio stream of a media file decoded to signed 16-bit interleaved PCM at its own
// rate and channel count, readable at any sample position. Reading on from where the last read
// ended decodes forward; any other position seeks. Used by one thread at a time.
class AudioStreamReader {
public:
    // Throws MediaError when the file cannot be opened or its first audio stream not decoded.
    explicit AudioStreamReader(const std::string& path);
    ~AudioStreamReader();
    AudioStreamReader(const AudioStreamReader&) = delete;
    AudioStreamReader& operator=(const AudioStreamReader&) = delete;

    // Whether `path` has an audio stream at all (without decoding anything).
    static bool hasAudio(const AVFormatContext& format);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t sampleCount() const { return sampleCount_; }

    // `count` sample frames from `start` into `out` (count * channels values); silence where
    // the stream has none. Throws MediaError on a read failure.
    void read(std::int64_t start, std::int64_t count, std::int16_t* out);

private:
    void seekTo(std::int64_t sample);
    bool decodeMore();
    void appendConverted(const AVFrame& frame);

    std::string path_;
    FormatContextHandle format_;
    int streamIndex_ = -1;
    CodecContextHandle decoder_;
    SwrContext* resampler_ = nullptr;
    PacketHandle packet_;
    AvFrameHandle decoded_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t sampleCount_ = 0;

    // Decoded samples from sample `bufferStart_` on, interleaved.
    std::vector<std::int16_t> buffer_;
    std::int64_t bufferStart_ = 0;
    bool positioned_ = false;
    bool ended_ = false;
};

} // namespace ombrel::avs
