// The two XviD passes, written as the pipeline writes them, through the real runner, the frame
// server and libxvidcore.

#include "companions/vdubmod/RunnerFixture.h"
#include "companions/vdubmod/TestClips.h"
#include "registry/Registry.h"
#include "xvid/XvidState.h"

#include <csignal>

namespace ombrel::testing {
namespace {

// Adds helpers to RunnerFixture for building XviD pass settings and their SetCompData text,
// writing the one-line script the job lists open, and summing the coded video size of a result.
class RunnerPasses : public RunnerFixture {
protected:
    // The clips are a function-local static, so each clip kind is made with ffmpeg once for the
    // whole test program and then shared by every test.
    static TestClips& clips() {
        static TestClips made(root().path());
        return made;
    }

    // The SetCompData text of a configuration: size, comma, Base64 in double quotes.
    static std::string stateText(const XvidSettings& settings) {
        // The count before the comma is the blob's byte count, not the Base64 length, because the
        // runner compares it with the decoded size.
        const QByteArray blob = xvidStateBlob(settings);
        return std::to_string(blob.size()) + ",\"" + blob.toBase64().toStdString() + "\"";
    }

    // Only the mode, the statistics path and the desired size in kilobytes are set; every other
    // field keeps its default. The tests use 1 with "XviD First Pass" and 2 with "XviD Second
    // Pass".
    static XvidSettings pass(quint32 mode, const std::string& stats, quint32 desiredKb = 0) {
        XvidSettings settings;
        settings.mode = mode;
        settings.stats = QString::fromStdString(stats);
        settings.desired_size = desiredKb;
        return settings;
    }

    // Every test rewrites the same script.avs in the shared working folder. The line ends in CRLF.
    static void writeScript(const std::string& source) {
        writeFile(tempFolder() + "/script.avs", "AVISource(\"" + source + "\")\r\n");
    }

    // csv=p=0 prints one bare packet size per line. No lines give 0, and a line that is not a
    // number makes std::stoll throw.
    static long long videoBytes(const std::string& file) {
        std::istringstream sizes(ffprobe(
            {"-select_streams", "v:0", "-show_entries", "packet=size", "-of", "csv=p=0", file}));
        long long total = 0;
        for (std::string line; std::getline(sizes, line);) {
            total += std::stoll(line);
        }
        return total;
    }
};

TEST_F(RunnerPasses, TwoPassesMakeXvidVideoOfEveryFrameNearTheDesiredSize) {
    const TestClip& clip = clips().clip("wav");
    writeScript(clip.avi);
    const std::string stats = tempFolder() + "/1pass.stats";
    const std::string picture = tempFolder() + "/picture.avi";
    // The working folder outlives each test, so a statistics file left by an earlier run is
    // removed first; the size check then proves that this first pass wrote it.
    std::filesystem::remove(stats);

    const ProcessResult first =
        runJobList("1pass.jobs", passList("XviD First Pass", tempFolder(),
                                          stateText(pass(1, stats)), clip.frames, picture));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(exists(picture));
    EXPECT_GT(std::filesystem::file_size(stats), 0u);
    // nb_frames is the header's frame count, which the clip also took its frame count from, so the
    // first pass must keep every frame.
    const std::string frames = std::to_string(clip.frames);
    EXPECT_EQ(streamValue(picture, "v:0", "nb_frames"), frames);

    // With 50 frames, the aim is 12 × 1024 − 50 × 24 = 12288 − 1200 = 11088 bytes, and the sum of
    // packet sizes may differ from it by up to 1108.8.
    const long long desiredKb = 12;
    const ProcessResult second = runJobList(
        "2pass.jobs", passList("XviD Second Pass", tempFolder(),
                               stateText(pass(2, stats, desiredKb)), clip.frames, picture));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(streamValue(picture, "v:0", "codec_name"), "mpeg4");
    EXPECT_EQ(streamValue(picture, "v:0", "codec_tag_string"), "XVID");
    EXPECT_EQ(streamValue(picture, "v:0", "width"), "160");
    EXPECT_EQ(streamValue(picture, "v:0", "nb_frames"), frames);
    // Unlike nb_frames, nb_read_frames counts the frames ffprobe actually decoded. The raw ffprobe
    // output is not trimmed, hence the added newline.
    EXPECT_EQ(
        ffprobe({"-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", picture}),
        frames + "\n");
    // The codec counts 24 bytes of AVI overhead a frame into the desired size.
    const double aimed = desiredKb * 1024.0 - double(clip.frames) * 24;
    EXPECT_NEAR(double(videoBytes(picture)), aimed, aimed * 0.1);
}

TEST_F(RunnerPasses, AnEmptyCodecStateRunsTheCodecOnItsRegistrySettings) {
    const TestClip& clip = clips().clip("wav");
    writeScript(clip.avi);
    // The statistics name holds a blank, and the registry is its only source, because the job list
    // carries the empty state "0,\"\"".
    const std::string stats = tempFolder() + "/from registry.stats";
    std::filesystem::remove(stats);
    // This registry file lies in the configuration folder that runnerEnvironment hands the runner
    // as XDG_CONFIG_HOME.
    Registry registry(RegistryRoot::CurrentUser,
                      QString::fromStdString(configFolder() + "/Ombrel/HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(registry.writeValues(
        "Software\\GNU\\XviD",
        {{"mode", RegistryValue::fromDWord(1)},
         {"stats", RegistryValue::fromString(QString::fromStdString(stats))}}));

    const std::string picture = tempFolder() + "/picture.avi";
    const ProcessResult run = runJobList(
        "1pass.jobs", passList("XviD First Pass", tempFolder(), "0,\"\"", clip.frames, picture));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(exists(picture));
    EXPECT_TRUE(exists(stats)) << "the first pass wrote its statistics where the registry says";
}

TEST_F(RunnerPasses, AScriptErrorReachesTheErrorWindow) {
    writeFile(tempFolder() + "/script.avs", "AVISource(\"" + workFolder() + "/none.avi\")\r\n");
    const std::string picture = tempFolder() + "/picture.avi";
    const std::string jobList = tempFolder() + "/1pass.jobs";
    // The job list is written by hand, not through runJobList, because runJobList waits for the
    // runner to end and this test needs the running child's pid to find its error window.
    writeFile(jobList, passList("XviD First Pass", tempFolder(), "0,\"\"", 50, picture));
    // Removed so the final check shows that the failed run wrote no picture, rather than seeing a
    // file from an earlier test.
    std::filesystem::remove(picture);

    ChildProcess runner({runnerPath(), "/s" + jobList, "/x"}, runnerEnvironment());
    // The window is taken before wait(), so it is found and asked to close while the runner is
    // still running.
    const auto window = takeErrorWindow(runner.pid());
    const ProcessResult result = runner.wait();
    ASSERT_TRUE(window) << result.err;
    EXPECT_NE(window->text.find("none.avi"), std::string::npos) << window->text;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(exists(picture));
}

TEST_F(RunnerPasses, AStopRequestEndsTheRunAndRemovesThePartlyWrittenFile) {
    const std::string source = root().path() + "/long.avi";
    // Twelve seconds at 25 frames a second is 300 frames, the count the job list gives and the one
    // in the progress line awaited below.
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-t", "12", "-i", "testsrc2=size=640x480:rate=25", "-c:v",
                      "mpeg4", "-q:v", "5", "-f", "avi", source})
                  .exitCode,
              0);
    writeScript(source);
    const std::string picture = tempFolder() + "/picture.avi";
    // A file from an earlier run stands at the output path, so the run must remove it as well as
    // any file it wrote itself.
    writeFile(picture, "an earlier run's output");
    const std::string jobList = tempFolder() + "/2pass.jobs";
    writeFile(jobList, passList("XviD Second Pass", tempFolder(),
                                stateText(pass(0, tempFolder() + "/unused.stats")), 300, picture));

    ChildProcess runner({runnerPath(), "/s" + jobList, "/x"}, runnerEnvironment());
    // SIGTERM is sent only after the first progress line, so the stop lands once the run has begun
    // writing.
    ASSERT_TRUE(runner.readUntil("progress 0 300\n"));
    kill(runner.pid(), SIGTERM);
    const ProcessResult result = runner.wait();

    // The runner must end by the signal itself; otherwise the message shows the exit code and
    // error text it ended with instead.
    EXPECT_EQ(result.signal, SIGTERM) << "exit code " << result.exitCode << ": " << result.err;
    EXPECT_FALSE(exists(picture));
    // No hidden ".partial-" file may stay behind, and a stop must not be reported through an error
    // window.
    EXPECT_TRUE(partialFilesIn(tempFolder()).empty());
    EXPECT_TRUE(findErrorWindows("VirtualDub Error", recordFolder()).empty());
}

} // namespace
} // namespace ombrel::testing
