#pragma once

// Small AVI clips with the audio formats a job meets, made once per test program with the
// ffmpeg program. Each audio stream is first made as a bare file and then copied into the AVI,
// so the AVI's stream data is known byte for byte.

#include "companions/vdubmod/MediaTools.h"

#include <gtest/gtest.h>
#include <map>

namespace ombrel::testing {

struct TestClip {
    std::string avi;
    long long frames = 0;
    std::vector<std::string> formats;   // the audio streams' format texts
    std::vector<std::string> bareAudio; // the file each audio stream was copied from
};

class TestClips {
public:
    explicit TestClips(std::string folder) : folder_(std::move(folder)) {}

    // "mp3+ac3": two streams; "wav", "ogg", "dts": one stream of that format.
    // The video has about 50 frames with two dropped (empty) ones, frames 10 and 11.
    const TestClip& clip(const std::string& kind) {
        auto found = clips_.find(kind);
        if (found == clips_.end()) {
            found = clips_.emplace(kind, make(kind)).first;
        }
        return found->second;
    }

private:
    std::string bare(const std::string& format) {
        const std::string path = folder_ + "/bare." + format;
        if (std::filesystem::exists(path)) {
            return path;
        }
        std::vector<std::string> arguments = {
            "-f", "lavfi", "-t", "2", "-i", "sine=frequency=440:sample_rate=48000", "-ac", "2"};
        if (format == "mp3") {
            arguments.insert(arguments.end(), {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing",
                                               "0", "-id3v2_version", "0"});
        } else if (format == "ac3") {
            arguments.insert(arguments.end(), {"-c:a", "ac3", "-b:a", "192k"});
        } else if (format == "dts") {
            arguments.insert(arguments.end(), {"-c:a", "dca", "-strict", "-2"});
        } else if (format == "ogg") {
            arguments.insert(arguments.end(), {"-c:a", "libvorbis"});
        } else {
            arguments.insert(arguments.end(), {"-c:a", "pcm_s16le"});
        }
        arguments.insert(arguments.end(), {"-f", format, path});
        EXPECT_EQ(ffmpeg(arguments).exitCode, 0) << "cannot make " << path;
        return path;
    }

    TestClip make(const std::string& kind) {
        TestClip clip;
        clip.formats = kind == "mp3+ac3" ? std::vector<std::string>{"mp3", "ac3"}
                                         : std::vector<std::string>{kind};
        std::vector<std::string> arguments = {"-f", "lavfi", "-t",
                                              "2",  "-i",    "testsrc=size=160x120:rate=25"};
        for (const std::string& format : clip.formats) {
            clip.bareAudio.push_back(bare(format));
            arguments.insert(arguments.end(), {"-i", clip.bareAudio.back()});
        }
        arguments.insert(arguments.end(), {"-map", "0:v"});
        for (std::size_t i = 0; i < clip.formats.size(); ++i) {
            arguments.insert(arguments.end(), {"-map", std::to_string(i + 1) + ":a"});
        }
        clip.avi = folder_ + "/clip " + kind + ".avi";
        arguments.insert(arguments.end(),
                         {"-vf", "select='not(eq(n\\,10)+eq(n\\,11))'", "-fps_mode", "passthrough",
                          "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "copy", "-f", "avi", clip.avi});
        EXPECT_EQ(ffmpeg(arguments).exitCode, 0) << "cannot make " << clip.avi;
        // The frame count as the source analysis reads it from the AVI's header.
        clip.frames = std::stoll("0" + streamValue(clip.avi, "v:0", "nb_frames"));
        return clip;
    }

    std::string folder_;
    std::map<std::string, TestClip> clips_;
};

} // namespace ombrel::testing
