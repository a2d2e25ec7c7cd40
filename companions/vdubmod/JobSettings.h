#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombrel::vdub {

// The four-character code "xvid" as the job lists write it (0x64697678).
inline constexpr std::uint32_t kXvidHandler = 0x64697678;
// SetSource's code for a stream of the opened file: "auds".
inline constexpr std::int64_t kAudioStreamOfInput = 0x73647561;

enum class VideoMode {
    DirectCopy = 0,     // the compressed frames copied as they are
    FullProcessing = 1, // decoded and compressed again
};

struct FrameRange {
    std::int64_t start = 0;
    std::int64_t count = 0;
};

struct VideoSettings {
    VideoMode mode = VideoMode::FullProcessing;
    // The compressor's four-character code; none: frames stay uncompressed.
    std::optional<std::uint32_t> compressor;
    // The compressor's state from SetCompData: none (never given, or given empty) means the
    // codec's own settings.
    std::optional<QByteArray> codecState;
    bool keepSourceComments = true;
    std::vector<std::pair<std::string, std::string>> comments; // INFO identifier, text
    // Frames to write, in order; empty: every frame.
    std::vector<FrameRange> subset;
};

// External audio files by SetSource's type code.
enum class AudioFileType { Wav = 0x201, Mp3 = 0x202, Ac3 = 0x203, Ogg = 0x204, Dts = 0x205 };

struct AudioSource {
    enum class Kind { None, InputStream, File };
    Kind kind = Kind::None;
    int inputStream = 0; // InputStream: the n-th audio stream of the opened file
    std::string path;    // File
    AudioFileType fileType = AudioFileType::Wav;
};

struct AudioStreamSettings {
    AudioSource source;
};

// Everything the statements have set, by stream number for the audio streams.
struct JobSettings {
    VideoSettings video;
    std::map<int, AudioStreamSettings> audio;
};

} // namespace ombrel::vdub
