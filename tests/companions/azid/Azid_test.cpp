// azid as the audio preparation runs it, on AC3 files made at test time.

#include "companions/vdubmod/MediaTools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ombrel::testing {
namespace {

class Azid : public ::testing::Test {
protected:
    // azid is run from the Azid subfolder of the program folder, as the audio preparation runs it.
    static std::string azid() { return programFolder() + "/Azid/azid"; }

    // An AC3 file of a 440 Hz tone peaking about `decibels` below full scale in every channel
    // (the tone source itself peaks at -18 dB).
    std::string ac3(const std::string& name, const std::string& layout, int rate, int decibels) {
        const std::string path = folder_.path() + "/" + name + ".ac3";
        const std::string tone = "sine=frequency=440:sample_rate=" + std::to_string(rate);
        // The clip is two seconds long. The volume filter adds decibels+18 dB to the tone's -18 dB
        // peak; for example, -20 gives volume=-2dB.
        EXPECT_EQ(ffmpeg({"-f", "lavfi", "-t", "2", "-i", tone, "-af",
                          "volume=" + std::to_string(decibels + 18) +
                              "dB,aformat=channel_layouts=" + layout,
                          "-c:a", "ac3", "-b:a", "384k", path})
                      .exitCode,
                  0);
        return path;
    }

    static std::vector<std::int16_t> samplesOf(const std::string& wav) {
        // FFmpeg writes the WAV's samples to standard output as little-endian 16-bit values, which
        // are copied as they stand; an odd last byte is dropped by the division.
        const std::string raw = ffmpeg({"-i", wav, "-f", "s16le", "-"}).out;
        std::vector<std::int16_t> samples(raw.size() / 2);
        std::copy_n(raw.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    static double peakDb(const std::vector<std::int16_t>& samples) {
        int peak = 0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(int(s)));
        }
        // Full scale is taken as 32768, so a peak of 16384 gives about -6.02 dB, and all-silent
        // input gives minus infinity.
        return 20 * std::log10(peak / 32768.0);
    }

    TempFolder folder_;
};

TEST_F(Azid, DecodesAc3To16BitStereoWavAtTheSourceRate) {
    const struct {
        const char* layout;
        int rate;
    } cases[] = {{"5.1", 48000}, {"stereo", 44100}, {"mono", 32000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string input = ac3(c.layout, c.layout, c.rate, -20);
        const std::string output = folder_.path() + "/audio0.wav";
        const ProcessResult run = runProcess({azid(), "-c", "normal", "-g12db", input, output});
        ASSERT_EQ(run.exitCode, 0) << run.err;

        EXPECT_EQ(fileBytes(output).substr(0, 4), "RIFF");
        EXPECT_EQ(streamValue(output, "a:0", "codec_name"), "pcm_s16le");
        EXPECT_EQ(streamValue(output, "a:0", "channels"), "2");
        EXPECT_EQ(streamValue(output, "a:0", "sample_rate"), std::to_string(c.rate));
        const std::vector<std::int16_t> samples = samplesOf(output);
        // Two seconds, give or take the last AC3 frame of 1536 samples.
        EXPECT_NEAR(double(samples.size() / 2), 2.0 * c.rate, 1536.0);
        EXPECT_GT(peakDb(samples), -30);
    }
}

TEST_F(Azid, RaisesTheLevelByTheGainUnlessThatWouldClip) {
    const std::string quiet = ac3("quiet", "stereo", 48000, -30);
    const std::string loud = ac3("loud", "stereo", 48000, -3);
    const std::string flat = folder_.path() + "/flat.wav";
    const std::string raised = folder_.path() + "/raised.wav";

    ASSERT_EQ(runProcess({azid(), "-c", "normal", "-g0db", quiet, flat}).exitCode, 0);
    ASSERT_EQ(runProcess({azid(), "-c", "normal", "-g12db", quiet, raised}).exitCode, 0);
    // For a quiet tone the whole 12 dB fits below full scale, so the peaks of the two outputs
    // differ by 12 dB within 0.2.
    EXPECT_NEAR(peakDb(samplesOf(raised)) - peakDb(samplesOf(flat)), 12.0, 0.2);

    // A loud tone rises only to full scale: the same wave, scaled, with no peak cut off.
    ASSERT_EQ(runProcess({azid(), "-c", "normal", "-g0db", loud, flat}).exitCode, 0);
    ASSERT_EQ(runProcess({azid(), "-c", "normal", "-g12db", loud, raised}).exitCode, 0);
    const std::vector<std::int16_t> before = samplesOf(flat);
    const std::vector<std::int16_t> after = samplesOf(raised);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NEAR(peakDb(after), 0.0, 0.01);
    // The factor actually applied is derived from the two peaks. It must exceed 1.5 yet stay below
    // the full 12 dB factor of about 3.98, which shows the cap took effect.
    const double factor = std::pow(10.0, (peakDb(after) - peakDb(before)) / 20);
    EXPECT_GT(factor, 1.5);
    EXPECT_LT(factor, std::pow(10.0, 12 / 20.0));
    double worst = 0;
    // A clipped peak would leave a sample far from factor*before; allowing half a step of scaled
    // rounding plus one shows the wave was scaled only.
    for (std::size_t i = 0; i < before.size(); ++i) {
        worst = std::max(worst, std::fabs(after[i] - factor * before[i]));
    }
    EXPECT_LE(worst, factor / 2 + 1) << "a sample is not the scaled sample before it";
}

TEST_F(Azid, RefusesBadInputWithATextAndNoOutputFile) {
    const std::string garbage = folder_.path() + "/garbage.ac3";
    // 20000 bytes of 'x' and an empty file hold no AC3 frames, and a path under a plain file
    // cannot be written.
    writeFile(garbage, std::string(20000, 'x'));
    const std::string empty = folder_.path() + "/empty.ac3";
    writeFile(empty, "");
    const std::string notAFolder = folder_.path() + "/plain";
    writeFile(notAFolder, "x");
    const std::string good = ac3("good", "stereo", 48000, -20);
    const struct {
        std::string input;
        std::string output;
        const char* expected;
    } cases[] = {
        {garbage, folder_.path() + "/out.wav", "holds no"},
        {empty, folder_.path() + "/out.wav", "holds no"},
        {folder_.path() + "/missing.ac3", folder_.path() + "/out.wav", "No such file"},
        {good, notAFolder + "/out.wav", "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ProcessResult run = runProcess({azid(), "-c", "normal", "-g12db", c.input, c.output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
    // No ".partial-" temporary file may remain after any of the failures.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos);
    }
}

// Stopped while it writes (the job stopped, or the program that started it gone): azid removes
// its unfinished file and ends as the signal ends a process. The unfinished file, named after
// azid's process id, is a named pipe made before azid starts, read here, so that azid is caught
// at work whatever its speed.
TEST_F(Azid, AStopRequestEndsItWithoutItsUnfinishedFile) {
    const std::string input = ac3("stop", "stereo", 48000, -20);
    const std::string output = folder_.path() + "/audio0.wav";
    const std::string unfinishedPrefix = folder_.path() + "/.audio0.wav.partial-";
    const std::string program = azid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child, the FIFO is made before exec so it already exists under the name azid writes
    // to. If mkfifo fails, the child exits with 127 and azid never runs.
    if (child == 0) {
        // exec keeps this process id, which names the file azid writes.
        const std::string pipe = unfinishedPrefix + std::to_string(getpid());
        if (mkfifo(pipe.c_str(), 0600) == 0) {
            execl(program.c_str(), program.c_str(), "-c", "normal", "-g12db", input.c_str(),
                  output.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    const std::string unfinished = unfinishedPrefix + std::to_string(child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls for the pipe for up to 60 seconds.
    while (!std::filesystem::exists(unfinished) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Opening a FIFO for reading blocks until azid opens it for writing.
    const int reader = open(unfinished.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0) << "azid's unfinished file never came";
    char bytes[1024];
    std::size_t read = 0;
    // Reading a full 1024 bytes proves azid is writing when the signal is sent; a zero or negative
    // count means it ended first.
    while (read < sizeof bytes) {
        const ssize_t count = ::read(reader, bytes + read, sizeof bytes - read);
        ASSERT_GT(count, 0) << "azid stopped writing before its stop";
        read += std::size_t(count);
    }
    kill(child, SIGTERM);
    // Draining to end of file keeps azid from blocking on a full pipe while it handles the signal;
    // read returns 0 once azid's end is closed.
    while (::read(reader, bytes, sizeof bytes) > 0) {
    }
    close(reader);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must end by SIGTERM itself, not by a normal exit code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
} // namespace ombrel::testing
