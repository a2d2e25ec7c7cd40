#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::avs::test {

// A folder of its own for one test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// Runs a program with its arguments (no shell) and returns its exit status; its standard error
// goes to `log` when given.
int runProgram(const std::vector<std::string>& command, const std::string& log = {});

// Runs the ffmpeg program quietly with `arguments` (after "-y -v error"); fails the test and
// returns false when it does not succeed.
bool ffmpeg(const std::vector<std::string>& arguments);

// A 4:2:0 MPEG-4 Part 2 AVI made from FFmpeg's moving test picture: `frames` frames of
// `width` x `height` at `rate`, a key frame every `gop` frames. `extra` goes before the output.
std::string makeMpeg4Avi(const TemporaryFolder& folder, const std::string& name, int width,
                         int height, int frames, const std::string& rate = "25", int gop = 12,
                         const std::vector<std::string>& extra = {});

// The frames of `clip` after FFmpeg's own `filters` (a -vf chain; empty for none), as raw
// pixels of `format` (Yuv420p or Rgb32) and the given size, one entry per frame.
std::vector<std::vector<std::uint8_t>> ffmpegFrames(const TemporaryFolder& folder,
                                                    const std::string& clip,
                                                    const std::string& filters, int format,
                                                    int width, int height);

} // namespace ombrel::avs::test
