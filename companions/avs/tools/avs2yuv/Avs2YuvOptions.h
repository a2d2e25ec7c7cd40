#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ombrel::avs {

// ombrel-avs2yuv SCRIPT [-o FILE|-] [--info] [--frames A-B] [--frame N --bmp OUT.bmp]
struct Avs2YuvOptions {
    std::string script;
    // Where YUV4MPEG2 goes ("-": standard output); empty when only --info or --frame is asked.
    std::string output;
    bool info = false;
    std::optional<int> firstFrame;
    std::optional<int> lastFrame;
    std::optional<int> singleFrame;
    std::string bmpPath;
};

// Reads the arguments after the program name. Returns nothing with `error` set on a mistake.
std::optional<Avs2YuvOptions> parseAvs2YuvOptions(const std::vector<std::string>& arguments,
                                                  std::string& error);

extern const char* const kAvs2YuvUsage;

} // namespace ombrel::avs
