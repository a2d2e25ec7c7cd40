/*
 * Checks the AVISource and DirectShowSource readers on AVIs built by the ffmpeg tool. One AVI has
 * two empty chunks: AVISource counts chunks and repeats the last picture in the gap, while
 * DirectShowSource counts decoded pictures and uses the given frame rate. Further tests pass an
 * exact rate from AVISource to DirectShowSource with sound, and check the messages for files a
 * source cannot open.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// An AVI of 20 pictures in 22 chunks: chunks 5 and 6 are empty, the encoder dropped those
// frames.
std::string makeAviWithDroppedFrames(const TemporaryFolder& folder) {
    // select drops input pictures 5 and 6, and "-fps_mode passthrough" keeps the timestamps of the
    // rest, so the gap stays in the AVI as two empty chunks. "-frames:v 20" stops after 20 encoded
    // pictures, and the comma inside select is escaped for the filter parser.
    const std::string path = folder.file("dropped.avi");
    test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=25", "-frames:v", "20", "-vf",
                  "select='not(eq(n\\,5)+eq(n\\,6))'", "-fps_mode", "passthrough", "-c:v", "mpeg4",
                  "-g", "8", path});
    return path;
}

TEST(AVISource, CountsTheStreamLengthAndRepeatsDroppedFrames) {
    TemporaryFolder folder;
    const std::string clip = makeAviWithDroppedFrames(folder);
    // An empty filter graph gives FFmpeg's own decoding of the 20 pictures to compare against.
    const auto pictures = test::ffmpegFrames(folder, clip, "", 1, 176, 144);
    ASSERT_EQ(pictures.size(), 20u);
    LoadedFrameServer frameServer;
    auto reader = frameServer.open("AVISource(\"dropped.avi\", audio=false)", folder.file("s.avs"));
    ASSERT_TRUE(reader);
    const VideoInfo video = reader->videoInfo();
    // 20 pictures plus the 2 empty chunks make 22 frames, at the 25/1 rate of testsrc2.
    EXPECT_EQ(video.frameCount, 22);
    EXPECT_EQ(video.frameRate.num, 25);
    EXPECT_EQ(video.frameRate.den, 1);
    // Chunk n shows picture n before the gap, the last picture before it in the gap, and
    // picture n - 2 after it.
    const int pictureOfFrame[22] = {0, 1,  2,  3,  4,  4,  4,  5,  6,  7,  8,
                                    9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Frames are read out of order, across the gap and backwards, so each read must seek to its
    // own frame. For example, frame 7 must show picture 5 and frame 21 picture 19.
    for (int n : {21, 6, 0, 5, 7, 4, 12, 3}) {
        EXPECT_EQ(LoadedFrameServer::frame(*reader, n), pictures[pictureOfFrame[n]]) << n;
    }
}

// At fps=23.976 the rate is reduced to 23976/1000 = 2997/125, and frame n is simply the n-th
// decoded picture, so only 20 frames exist.
TEST(DirectShowSource, NumbersDecodedPicturesAndStampsTheGivenRate) {
    TemporaryFolder folder;
    const std::string clip = makeAviWithDroppedFrames(folder);
    const auto pictures = test::ffmpegFrames(folder, clip, "", 1, 176, 144);
    LoadedFrameServer frameServer;
    auto reader =
        frameServer.open("DirectShowSource(\"dropped.avi\", fps=23.976)", folder.file("s.avs"));
    ASSERT_TRUE(reader);
    const VideoInfo video = reader->videoInfo();
    EXPECT_EQ(video.frameCount, 20);
    EXPECT_EQ(video.frameRate.num, 2997);
    EXPECT_EQ(video.frameRate.den, 125);
    for (int n : {19, 5, 6, 0}) {
        EXPECT_EQ(LoadedFrameServer::frame(*reader, n), pictures[n]) << n;
    }
}

// The preview script reads the rate from AVISource and hands it to DirectShowSource, which keeps
// the sound.
TEST(DirectShowSource, TakesTheExactRateThatAviSourceReportsAndKeepsTheSound) {
    TemporaryFolder folder;
    const std::string clip = folder.file("film.avi");
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=30000/1001", "-f",
                              "lavfi", "-i", "sine=sample_rate=48000", "-t", "2", "-c:v", "mpeg4",
                              "-c:a", "pcm_s16le", clip}));
    LoadedFrameServer frameServer;
    // The clip path is absolute, so the script's folder "/elsewhere" is never used to find it.
    // Framerate() passes AVISource's rate to DirectShowSource, which keeps it as exactly
    // 30000/1001.
    auto reader = frameServer.open("file = \"" + clip +
                                       "\"\n"
                                       "AVISource(file, audio=false)\n"
                                       "frate = Framerate()\n"
                                       "DirectShowSource(file, fps=frate)\n",
                                   "/elsewhere/preview.avs");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->videoInfo().frameRate.num, 30000);
    EXPECT_EQ(reader->videoInfo().frameRate.den, 1001);
    const AudioInfo audio = reader->audioInfo();
    ASSERT_TRUE(audio.present);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.channels, 1);
    // Two seconds of mono sine at 48000 Hz make 2 x 48000 = 96000 samples.
    EXPECT_EQ(audio.sampleCount, 96000);
    std::vector<std::int16_t> samples(480);
    std::string error;
    // This reads 480 samples half a second in (sample 24000). A sine there cannot be all zero, so
    // a non-zero maximum shows real sound came through.
    ASSERT_TRUE(reader->getAudio(24000, 480, samples.data(), error)) << error;
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0);

    // With audio=false, audioInfo reports no sound and getAudio returns false.
    auto silent = frameServer.open("AVISource(\"" + clip + "\", audio=false)", "/s.avs");
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->audioInfo().present);
    EXPECT_FALSE(silent->getAudio(0, 10, samples.data(), error));
}

TEST(Sources, ReportFilesTheyCannotServeNamingThem) {
    TemporaryFolder folder;
    const std::string matroska = folder.file("clip.mkv");
    ASSERT_TRUE(test::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "5", "-c:v", "mpeg4", matroska}));
    LoadedFrameServer frameServer;
    EXPECT_EQ(frameServer.openingError("AVISource(\"clip.mkv\")", folder.file("s.avs")),
              "AVISource: \"" + matroska +
                  "\" is not an AVI file (DirectShowSource opens others) (s.avs, line 1)");
    EXPECT_EQ(frameServer.openingError("\nAVISource(\"missing.avi\")", folder.file("s.avs")),
              "AVISource: cannot open \"" + folder.file("missing.avi") +
                  "\": No such file or directory (s.avs, line 2)");
    EXPECT_EQ(frameServer.openingError("DirectShowSource(\"clip.mkv\", fps=0)", "/s.avs"),
              "DirectShowSource: the frame rate must be a number above 0 and up to 1000 (s.avs, "
              "line 1)");
    auto matroskaReader =
        frameServer.open("DirectShowSource(\"clip.mkv\", fps=25)", folder.file("s.avs"));
    ASSERT_TRUE(matroskaReader);
    // DirectShowSource opens the same Matroska file and counts its 5 pictures.
    EXPECT_EQ(matroskaReader->videoInfo().frameCount, 5);
}

} // namespace
} // namespace ombrel::avs
