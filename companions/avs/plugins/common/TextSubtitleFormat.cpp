/*
 * Names the FFmpeg demuxer for a text subtitle file by matching lines against a fixed list of
 * patterns. It reads at most 40 non-blank lines from the first 16384 bytes, strips a trailing
 * carriage return and a leading UTF-8 byte-order mark, and returns the format of the first pattern
 * that matches a whole line.
 */
#include "TextSubtitleFormat.h"

#include <regex>
#include <sstream>

namespace ombrel::avs::plugins {

std::string textSubtitleFormat(const std::string& text) {
    static const struct {
        std::regex pattern;
        const char* format;
    } kFormats[] = {
        {std::regex(R"(^\{\d+\}\{\d*\}.*)"), "microdvd"},
        {std::regex(R"(^\[\d+\]\[\d*\].*)"), "mpl2"},
        {std::regex(R"(^\d+:\d\d:\d\d[.,]\d+\s*-->.*)"), "srt"},
        {std::regex(R"(^\d+:\d\d:\d\d[.,]\d+\s*,\s*\d+:\d\d:\d\d[.,]\d+\s*$)"), "subviewer"},
        {std::regex(R"(^\d+:\d\d:\d\d([.]\d+)?[: =].*)"), "vplayer"},
    };
    std::istringstream lines(text.substr(0, 16384));
    std::string line;
    int looked = 0;
    while (std::getline(lines, line) && looked < 40) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A UTF-8 byte-order mark before the first line.
        if (looked == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        // Only non-blank lines count toward the 40, but unmatched ones such as SubRip's index
        // numbers do count.
        ++looked;
        for (const auto& candidate : kFormats) {
            if (std::regex_match(line, candidate.pattern)) {
                return candidate.format;
            }
        }
    }
    return "";
}

} // namespace ombrel::avs::plugins
