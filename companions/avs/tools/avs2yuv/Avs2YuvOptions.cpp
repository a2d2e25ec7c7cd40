/*
 * Parses the avs2yuv command line in one pass. Options that take a value consume the next
 * argument, "--info" is a flag, and the single plain argument is the script. The combinations are
 * checked after the loop. Writing YUV to standard output is the default only when no other output
 * is asked for.
 */
#include "avs2yuv/Avs2YuvOptions.h"

#include <charconv>

namespace ombrel::avs {

const char* const kAvs2YuvUsage =
    "Usage: ombrel-avs2yuv SCRIPT [-o FILE|-] [--info] [--frames A-B] [--frame N --bmp OUT.bmp]\n"
    "  -o FILE        write the frames as YUV4MPEG2 to FILE (\"-\": standard output, the default)\n"
    "  --info         print the script's size, frame count, frame rate, format and sound\n"
    "  --frames A-B   only frames A to B (counted from 0, both included)\n"
    "  --frame N      with --bmp: save frame N as a 24-bit BMP picture\n";

namespace {

// The whole text must be a non-negative number: "12" passes, while "12x", "-3" and "" fail.
bool parseNumber(const std::string& text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

} // namespace

std::optional<Avs2YuvOptions> parseAvs2YuvOptions(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    Avs2YuvOptions options;
    bool outputGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "-o" || argument == "--frames" || argument == "--frame" ||
            argument == "--bmp") {
            if (!hasValue) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // The value is taken without checking it, so "-o --info" writes to a file named
            // "--info".
            const std::string& value = arguments[++i];
            if (argument == "-o") {
                options.output = value;
                outputGiven = true;
            } else if (argument == "--bmp") {
                options.bmpPath = value;
            } else if (argument == "--frame") {
                int frame = 0;
                if (!parseNumber(value, frame)) {
                    error = "--frame needs a frame number, not \"" + value + "\"";
                    return std::nullopt;
                }
                options.singleFrame = frame;
            } else {
                // Split at the first dash. "5-" and "-5" fail because one side is empty, and "3-3"
                // selects a single frame.
                const std::size_t dash = value.find('-');
                int first = 0;
                int last = 0;
                if (dash == std::string::npos || !parseNumber(value.substr(0, dash), first) ||
                    !parseNumber(value.substr(dash + 1), last) || first > last) {
                    error = "--frames needs a range A-B with A <= B, not \"" + value + "\"";
                    return std::nullopt;
                }
                options.firstFrame = first;
                options.lastFrame = last;
            }
        } else if (argument == "--info") {
            options.info = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.script.empty()) {
            options.script = argument;
        } else {
            error = "only one script can be given";
            return std::nullopt;
        }
    }
    if (options.script.empty()) {
        error = "no script given";
        return std::nullopt;
    }
    // --frame and --bmp must be given together or not at all: "--frame 4" alone fails, and so does
    // "--bmp x.bmp" alone.
    if (options.singleFrame.has_value() != !options.bmpPath.empty()) {
        error = "--frame and --bmp go together";
        return std::nullopt;
    }
    // An explicit -o is kept as given. Otherwise "--info" alone or a BMP request produces no YUV
    // output.
    if (!outputGiven && !options.info && !options.singleFrame) {
        options.output = "-";
    }
    return options;
}

} // namespace ombrel::avs
