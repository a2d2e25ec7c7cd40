#pragma once

#include "vdubmod/Ffmpeg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ombrel::vdub {

class ScriptClip;

// The file that Open names: an AVI (any file FFmpeg reads, in fact) or a frame-server script
// (".avs"). Its streams are looked at once here; each operation reads it anew.
class InputFile {
public:
    // Throws RunnerError when the file cannot be opened or has no video.
    static std::unique_ptr<InputFile> open(const std::string& path,
                                           const std::string& programFolder);
    ~InputFile();

    const std::string& path() const { return path_; }
    bool isScript() const { return script_ != nullptr; }
    ScriptClip& script() const { return *script_; }

    // Media files only: the video stream's index in the file and the audio streams' indices, in
    // file order ("audio stream n" is audioStreams()[n]).
    int videoStream() const { return videoStream_; }
    const std::vector<int>& audioStreams() const { return audioStreams_; }

    // Frames of the video, counting dropped (empty) frames, and frames per second.
    std::int64_t frameCount() const { return frameCount_; }
    AVRational frameRate() const { return frameRate_; }

private:
    InputFile() = default;

    std::string path_;
    std::unique_ptr<ScriptClip> script_;
    int videoStream_ = -1;
    std::vector<int> audioStreams_;
    std::int64_t frameCount_ = 0;
    AVRational frameRate_{25, 1};
};

} // namespace ombrel::vdub
