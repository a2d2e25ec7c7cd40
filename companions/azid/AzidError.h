#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <stdexcept>
#include <string>

namespace ombrel::azid {

class AzidError : public std::runtime_error {
public:
    explicit AzidError(const std::string& text) : std::runtime_error(text) {}
};

// FFmpeg's own words for one of its error codes, for the error texts azid prints.
inline std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace ombrel::azid
