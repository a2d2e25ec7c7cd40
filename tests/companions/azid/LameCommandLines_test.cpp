// The program folder's Lame/lame with the command lines of the audio preparation: VBR, ABR and
// CBR, from an extracted MP3 and from azid's WAV.

#include "companions/vdubmod/MediaTools.h"

#include <gtest/gtest.h>

namespace ombrel::testing {
namespace {

TEST(LameCommandLines, EncodeMp3FromMp3AndFromAzidsWav) {
    TempFolder folder;
    const std::string mp3 = folder.path() + "/audio0.mp3";
    const std::string ac3 = folder.path() + "/audio1.ac3";
    const std::string wav = folder.path() + "/audio1.wav";
    // The setup makes a 3-second stereo MP3 and a 3-second six-channel AC3; azid then turns the
    // AC3 into a WAV as in the audio preparation, giving lame both kinds of input.
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-t", "3", "-i", "sine=frequency=440:sample_rate=44100", "-ac",
                      "2", "-c:a", "libmp3lame", "-b:a", "192k", mp3})
                  .exitCode,
              0);
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-t", "3", "-i", "sine=frequency=300:sample_rate=48000", "-ac",
                      "6", "-c:a", "ac3", ac3})
                  .exitCode,
              0);
    ASSERT_EQ(
        runProcess({programFolder() + "/Azid/azid", "-c", "normal", "-g12db", ac3, wav}).exitCode,
        0);

    const std::string lame = programFolder() + "/Lame/lame";
    // Each case pairs lame options with one of the two inputs. The bit rate is checked only for
    // constant-rate cases; the case with no options runs lame with its defaults.
    const struct {
        std::vector<std::string> options;
        std::string input;
        std::string cbrBitRate; // empty: a variable rate
    } cases[] = {
        {{"-h", "-v", "--vbr-new", "-b", "112", "-B", "160"}, mp3, ""},
        {{"-h", "-v", "--vbr-new", "-B", "40"}, wav, ""},
        {{"-h", "--abr", "128", "-b", "112", "-B", "160"}, wav, ""},
        {{"-h", "--abr", "32", "-B", "40"}, mp3, ""},
        {{"-h", "--cbr", "-b", "320"}, mp3, "320000"},
        {{"-h", "--cbr", "-b", "128"}, wav, "128000"},
        {{}, mp3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " " + std::to_string(c.options.size()) + " options");
        const std::string output = folder.path() + "/sound0.mp3";
        // Removing the output first keeps a file from an earlier case from passing a case in which
        // lame wrote nothing.
        std::filesystem::remove(output);
        std::vector<std::string> command = {lame};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.insert(command.end(), {c.input, output});
        const ProcessResult run = runProcess(command);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        EXPECT_EQ(streamValue(output, "a:0", "codec_name"), "mp3");
        const double seconds = std::stod(streamValue(output, "a:0", "duration"));
        // The length must stay within 0.15 seconds of the 3-second source, whatever the mode.
        EXPECT_NEAR(seconds, 3.0, 0.15);
        if (!c.cbrBitRate.empty()) {
            // A constant 320 kbps or 128 kbps is reported in bits per second, as 320000 or 128000.
            EXPECT_EQ(streamValue(output, "a:0", "bit_rate"), c.cbrBitRate);
        }
    }
}

} // namespace
} // namespace ombrel::testing
