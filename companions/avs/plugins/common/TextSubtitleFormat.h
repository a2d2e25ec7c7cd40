#pragma once

#include <string>

namespace ombrel::avs::plugins {

// The FFmpeg demuxer for a text subtitle file judged by its first timed line: "microdvd"
// ("{10}{50}text"), "mpl2" ("[10][50]text"), "vplayer" ("0:00:10:text", also TMPlayer's
// form), "subviewer" ("00:00:10.00,00:00:15.00"), "srt" ("00:00:10,000 --> ..."); empty when
// none fits, leaving the choice to FFmpeg's own probing. FFmpeg's probes want several lines
// and take short files for other things (an MPL2 file of two lines reads as lyrics).
std::string textSubtitleFormat(const std::string& text);

} // namespace ombrel::avs::plugins
