#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ombrel {

// The tag of the extensible audio format, whose real format is the tag inside its sub-format.
inline constexpr std::uint16_t extensibleFormatTag = 0xFFFE;

// The format word of an audio format tag ("wav", "mp3", "ogg", "ac3", "dts"); nothing for a
// format the program cannot handle.
std::optional<QString> audioFormatWord(std::uint16_t formatTag);

// "1 (mono)", "2 (stereo)", "5 (surround)", "5.1 (surround)"; empty for other channel counts.
QString channelText(int channels);

// The audio bitrate in kb/s as the bands are judged: average bytes per second / 1024 × 8,
// rounded with halves to even.
std::int64_t audioKilobitsPerSecond(std::uint32_t averageBytesPerSecond);

// The bitrate text of an audio stream: the nominal rate of the band that the kilobits fall in
// ("128 kb/s"), else the kilobits followed by " kb/s".
QString audioBitrateText(std::uint32_t averageBytesPerSecond);

} // namespace ombrel
