#pragma once

#include "azid/AzidOptions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::azid {

// Decodes an AC3 file with FFmpeg's decoder, downmixed to stereo by the stream's own mix levels,
// as interleaved float samples (left, right) at the stream's rate.
class Ac3StereoDecoder {
public:
    // Throws AzidError when the file cannot be opened or holds no AC3 audio.
    Ac3StereoDecoder(const std::string& path, Compression compression);
    ~Ac3StereoDecoder();
    Ac3StereoDecoder(const Ac3StereoDecoder&) = delete;
    Ac3StereoDecoder& operator=(const Ac3StereoDecoder&) = delete;

    int sampleRate() const { return sampleRate_; }

    // The next decoded samples (replacing `samples`); false at the end. Throws AzidError when
    // the file holds no decodable frame at all.
    bool next(std::vector<float>& samples);

private:
    void convert(const AVFrame* frame, std::vector<float>& samples);

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int sampleRate_ = 0;
    bool draining_ = false;
    std::int64_t framesDecoded_ = 0;
    std::string lastError_;
};

} // namespace ombrel::azid
