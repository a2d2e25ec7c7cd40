#pragma once

// Test clips made with the ffmpeg program and results read back with ffprobe.

#include "companions/vdubmod/ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ombrel::testing {

inline std::string programFolder() {
    return OMBREL_PROGRAM_DIR;
}

inline ProcessResult ffmpeg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
    return runProcess(arguments);
}

inline std::string ffprobe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"ffprobe", "-v", "error"});
    return runProcess(arguments).out;
}

// One line per packet of the selected stream: dts, size, flags and an MD5 of its data.
inline std::vector<std::string> packetsOf(const std::string& file, const std::string& stream) {
    std::istringstream lines(
        ffprobe({"-select_streams", stream, "-show_packets", "-show_data_hash", "MD5",
                 "-show_entries", "packet=dts,size,flags,data_hash", "-of", "csv", file}));
    std::vector<std::string> packets;
    for (std::string line; std::getline(lines, line);) {
        packets.push_back(line);
    }
    return packets;
}

// A value of the first stream that `stream` selects, e.g. streamValue(f, "v:0", "codec_name").
inline std::string streamValue(const std::string& file, const std::string& stream,
                               const std::string& entry) {
    std::string value = ffprobe({"-select_streams", stream, "-show_entries", "stream=" + entry,
                                 "-of", "default=noprint_wrappers=1:nokey=1", file});
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.pop_back();
    }
    return value;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ombrel-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace ombrel::testing
