/*
 * Test helpers that run FFmpeg without a shell to make clips and reference frames inside a
 * per-test temporary folder. TemporaryFolder creates a unique folder under the system temp path
 * and removes it with its contents on destruction. runProgram spawns a process and waits for it.
 * ffmpeg wraps runProgram with quiet options and turns a failed run into a test failure carrying
 * FFmpeg's error log. makeMpeg4Avi and ffmpegFrames build on ffmpeg; the latter reads the raw
 * output back through readRawFrames so it matches packedPixels byte for byte.
 */
#include "companions/avs/support/TestClips.h"

#include "companions/avs/support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp takes the environment explicitly; passing this one lets the child inherit PATH and
// the rest.
extern char** environ;

namespace ombrel::avs::test {

TemporaryFolder::TemporaryFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer, and
    // afterwards it holds the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ombrel-avs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& text) const {
    const std::string target = file(name);
    std::ofstream(target, std::ios::binary) << text;
    return target;
}

int runProgram(const std::vector<std::string>& command, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& part : command) {
        // The const_cast only matches the char* array type posix_spawnp takes; the strings stay
        // owned by command, which outlives the spawn.
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    // The argument vector must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        // Descriptor 2, standard error, is reopened on the log in the child only, truncating any
        // earlier content.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0], so "ffmpeg" or "sh" need no full path.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // A failed spawn and a child ended by a signal both return -1, which no exit status from 0
        // to 255 can be.
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-y", "-v", "error"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The log is named by process id so parallel test processes do not share it; it is read only
    // on failure and removed either way.
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("ombrel-ffmpeg-" + std::to_string(getpid()) + ".log"))
                                .string();
    const int status = runProgram(command, log);
    if (status != 0) {
        std::ifstream file(log);
        const std::string message((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
        ADD_FAILURE() << "ffmpeg failed (" << status << "): " << message;
    }
    std::filesystem::remove(log);
    return status == 0;
}

std::string makeMpeg4Avi(const TemporaryFolder& folder, const std::string& name, int width,
                         int height, int frames, const std::string& rate, int gop,
                         const std::vector<std::string>& extra) {
    const std::string path = folder.file(name);
    // testsrc2 is FFmpeg's moving test pattern, -q:v 3 fixes the quality, and -vtag XVID sets the
    // AVI fourcc.
    std::vector<std::string> arguments = {"-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=" + std::to_string(width) + "x" +
                                              std::to_string(height) + ":rate=" + rate,
                                          "-frames:v",
                                          std::to_string(frames),
                                          "-c:v",
                                          "mpeg4",
                                          "-q:v",
                                          "3",
                                          "-g",
                                          std::to_string(gop),
                                          "-vtag",
                                          "XVID"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(path);
    // The result is not checked here because ffmpeg has already failed the test when encoding
    // fails; the path is returned either way.
    ffmpeg(arguments);
    return path;
}

std::vector<std::vector<std::uint8_t>> ffmpegFrames(const TemporaryFolder& folder,
                                                    const std::string& clip,
                                                    const std::string& filters, int format,
                                                    int width, int height) {
    const std::string raw = folder.file("reference-" + std::to_string(getpid()) + ".raw");
    // passthrough keeps each decoded frame once, with none duplicated or dropped for a frame rate,
    // so entries line up with the clip's frames.
    std::vector<std::string> arguments = {"-i", clip, "-fps_mode", "passthrough"};
    if (!filters.empty()) {
        arguments.push_back("-vf");
        arguments.push_back(filters);
    }
    // Rgb32 asks FFmpeg for bgra, which is B, G, R, A per pixel as packedPixels lays out RGB32;
    // any other value asks for yuv420p.
    const auto pixelFormat = static_cast<PixelFormat>(format);
    arguments.insert(arguments.end(),
                     {"-f", "rawvideo", "-pix_fmt",
                      pixelFormat == PixelFormat::Rgb32 ? "bgra" : "yuv420p", raw});
    if (!ffmpeg(arguments)) {
        return {};
    }
    // width and height must be the size after the filters; otherwise the byte stream is cut into
    // frames at the wrong places.
    auto frames = readRawFrames(raw, pixelFormat, width, height);
    std::filesystem::remove(raw);
    return frames;
}

} // namespace ombrel::avs::test
