/*
 * Runs analyseAvi on real AVI clips that the FFmpeg command-line tool writes into a folder shared
 * by the whole suite, and checks the accepted properties or the refusal. Where the clip has its
 * video stream first, expectSameAsFixedLayout compares the analysis with readFixedLayout's
 * offset-based reading. Some tests patch copies of a generated clip to make the headers overstate
 * the frame count. Expected bitrates are recomputed from the analysed RIFF size with the same
 * formula as the production figures, so they hold whatever size the encoder produces.
 */
#include "source/SourceAnalysis.h"

#include "platform/Round.h"
#include "source/FixedLayout.h"
#include "source/HeaderPatches.h"
#include "source/TestClips.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

// Clips written by FFmpeg's AVI muxer: JUNK reserved for the OpenDML indexes inside every stream
// list and after them, vprp chunks, an INFO list, a legacy index.
class GeneratedClips : public ::testing::Test {
protected:
    // One ClipFolder lives for the whole suite, so clips generated by one test stay on disk for
    // later tests until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { clips = new ClipFolder; }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    // A refusal is reported with its detail text, but a default SourceProperties is still
    // returned, so the calling test goes on and its own expectations fail rather than stopping at
    // this point.
    static SourceProperties analyseAccepted(const QString& path) {
        const SourceAnalysis analysis = analyseAvi(path);
        EXPECT_TRUE(analysis.accepted())
            << path.toStdString() << ": "
            << (analysis.accepted() ? "" : analysis.refusal().detail.toStdString());
        return analysis.accepted() ? analysis.properties() : SourceProperties{};
    }

    // What the classic fixed-offset reading gives must be what the analysis gives.
    static void expectSameAsFixedLayout(const SourceProperties& source) {
        const auto fixed = readFixedLayout(source.path);
        // An ASSERT here leaves only this helper. The caller's later checks still run.
        ASSERT_TRUE(fixed);
        EXPECT_EQ(source.riffSize, fixed->riffSize);
        EXPECT_EQ(source.microSecondsPerFrame, fixed->microSecondsPerFrame);
        EXPECT_EQ(source.totalFrames, fixed->totalFrames);
        EXPECT_EQ(source.width, fixed->width);
        EXPECT_EQ(source.height, fixed->height);
        EXPECT_EQ(source.handlerCode, fixed->handler);
        const auto same = [](const std::optional<AudioStreamProperties>& audio,
                             const std::optional<FixedLayoutAudio>& expected) {
            ASSERT_EQ(audio.has_value(), expected.has_value());
            // The fixed reader sees the extensible tag 0xFFFE, while the analysis reports the tag
            // from the sub-format, so tags are compared only for plain formats.
            if (audio && expected->tag != 0xFFFE) {
                EXPECT_EQ(audio->formatTag, expected->tag);
            }
            if (audio) {
                EXPECT_EQ(audio->channels, expected->channels);
                EXPECT_EQ(audio->sampleRate, expected->sampleRate);
                // When the analysis measured the rate from the index, it is meant to differ from
                // the header's value, which may be zero.
                if (!audio->averageFromIndex) {
                    EXPECT_EQ(audio->averageBytesPerSecond, expected->averageBytesPerSecond);
                }
            }
        };
        same(source.firstAudio, fixed->firstAudio);
        same(source.secondAudio, fixed->secondAudio);
    }

    static ClipFolder* clips;
};

ClipFolder* GeneratedClips::clips = nullptr;

TEST_F(GeneratedClips, ReadsAnXvidClipWithTwoAudioStreams) {
    const QString path = clips->generate(
        "two audio.avi", testPicture() + sineTone(2, 44100) + sineTone(2, 48000, 880) +
                             QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:v", "libxvid",
                                         "-c:a:0", "libmp3lame", "-b:a:0", "128k", "-c:a:1", "ac3",
                                         "-b:a:1", "192k", "-frames:v", "50"});
    ASSERT_FALSE(path.isEmpty());
    const SourceProperties source = analyseAccepted(path);
    expectSameAsFixedLayout(source);
    EXPECT_EQ(source.fileSize, std::uint64_t(QFileInfo(path).size()));
    EXPECT_EQ(source.riffSize, source.fileSize - 8);
    EXPECT_EQ(source.width, 160u);
    EXPECT_EQ(source.height, 120u);
    // 25 fps with 50 or 51 frames gives a running time of 2 s.
    EXPECT_EQ(source.frameRate, 25.0);
    // FFmpeg counts the packets it muxed, which may be one more than the pictures.
    EXPECT_GE(source.totalFrames, 50u);
    EXPECT_LE(source.totalFrames, 51u);
    EXPECT_EQ(source.runningTime, 2);
    EXPECT_EQ(source.codecName, "XviD");
    ASSERT_TRUE(source.hasFirstAudio() && source.hasSecondAudio());
    EXPECT_EQ(source.firstAudio->formatWord, "mp3");
    EXPECT_EQ(source.firstAudio->channelText, "1 (mono)");
    EXPECT_EQ(source.firstAudio->sampleRate, 44100u);
    // The 128k mp3 stream declares 16,000 bytes per second (128,000 / 8), and the 192k ac3 stream
    // declares 24,000. The ac3 size is 2 s × 24,000 bytes in MiB.
    EXPECT_EQ(source.firstAudio->averageBytesPerSecond, 16000u);
    EXPECT_EQ(source.firstAudio->bitrateText, "128 kb/s");
    EXPECT_EQ(source.secondAudio->formatWord, "ac3");
    EXPECT_EQ(source.secondAudio->sampleRate, 48000u);
    EXPECT_EQ(source.secondAudio->bitrateText, "192 kb/s");
    EXPECT_DOUBLE_EQ(source.secondAudio->sizeMB, 2.0 * 24000 / 1048576);
    // The video bitrate is half the RIFF size per second, less both audio byte rates, in kb/s,
    // less 8. For a RIFF size of 200,000: 100,000 - 40,000 = 60,000, which is 480 kb/s, giving
    // 472.
    EXPECT_EQ(source.videoBitrate, Round((source.riffSize / 2.0 - 16000 - 24000) / 1000 * 8) - 8);
}

TEST_F(GeneratedClips, NamesTheCodecByTheHandlerTheMuxerWrote) {
    const struct {
        const char* tag;
        const char* name;
    } cases[] = {{"DX50", "DivX"}, {"XVID", "XviD"}, {"FMP4", "unknown"}};
    for (const auto& c : cases) {
        // The same encoder is written under different handler tags, so only the tag decides the
        // name. A one-second clip without audio makes the bitrate simply the RIFF size × 8 / 1000.
        const QString path =
            clips->generate(QStringLiteral("tag %1.avi").arg(c.tag),
                            testPicture(1) + QStringList{"-c:v", "mpeg4", "-vtag", c.tag});
        ASSERT_FALSE(path.isEmpty());
        const SourceProperties source = analyseAccepted(path);
        EXPECT_EQ(source.codecName.toStdString(), c.name);
        EXPECT_FALSE(source.hasFirstAudio());
        EXPECT_EQ(source.videoBitrate, Round(source.riffSize / 1.0 / 1000 * 8));
    }
}

TEST_F(GeneratedClips, ReadsPcmAndSurroundAc3ByTheirFormats) {
    const QString pcm = clips->generate(
        "pcm.avi", testPicture() + sineTone(2, 48000) +
                       QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16le", "-ac", "2"});
    // FFmpeg writes 5.1 AC3 in the extensible form, its real tag in the sub-format.
    const QString surround =
        clips->generate("surround.avi", testPicture() + sineTone(2, 48000) +
                                            QStringList{"-c:v", "mpeg4", "-c:a", "ac3", "-ac", "6",
                                                        "-b:a", "448k"});
    ASSERT_FALSE(pcm.isEmpty() || surround.isEmpty());

    const SourceProperties wav = analyseAccepted(pcm);
    expectSameAsFixedLayout(wav);
    ASSERT_TRUE(wav.hasFirstAudio());
    EXPECT_EQ(wav.firstAudio->formatWord, "wav");
    EXPECT_EQ(wav.firstAudio->channelText, "2 (stereo)");
    // 48,000 Hz × 2 channels × 2 bytes gives 192,000 bytes per second.
    EXPECT_EQ(wav.firstAudio->averageBytesPerSecond, 192000u);
    EXPECT_EQ(wav.firstAudio->bitrateText, "1500 kb/s");

    const SourceProperties ac3 = analyseAccepted(surround);
    expectSameAsFixedLayout(ac3);
    ASSERT_TRUE(ac3.hasFirstAudio());
    // 0x2000 is the tag carried inside the extensible form's sub-format, reported instead of
    // 0xFFFE. Six channels read as 5.1.
    EXPECT_EQ(ac3.firstAudio->formatTag, 0x2000);
    EXPECT_EQ(ac3.firstAudio->formatWord, "ac3");
    EXPECT_EQ(ac3.firstAudio->channelText, "5.1 (surround)");
    EXPECT_EQ(ac3.firstAudio->bitrateText, "448 kb/s");
}

TEST_F(GeneratedClips, MeasuresVbrMp3FromItsIndexInsteadOfShowingZero) {
    const QString path = clips->generate(
        "vbr.avi", testPicture() + sineTone() +
                       QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-q:a", "2"});
    // The stream's bytes as FFmpeg itself demuxes them.
    const QString packets = clips->generate(
        "vbr.mp3data", QStringList{"-i", path, "-map", "0:a", "-c", "copy", "-f", "data"});
    ASSERT_FALSE(path.isEmpty() || packets.isEmpty());
    const auto fixed = readFixedLayout(path);
    ASSERT_TRUE(fixed && fixed->firstAudio);
    // This precondition makes sure the header really holds zero, otherwise the test would not
    // exercise the index measurement.
    ASSERT_EQ(fixed->firstAudio->averageBytesPerSecond, 0u) << "FFmpeg wrote a rate after all";

    const SourceProperties source = analyseAccepted(path);
    ASSERT_TRUE(source.hasFirstAudio());
    EXPECT_TRUE(source.firstAudio->averageFromIndex);
    // The stream holds a whole number of 1152-sample frames, a little over the 2 s of video.
    const double bytes = QFileInfo(packets).size();
    const double average = source.firstAudio->averageBytesPerSecond;
    EXPECT_GT(average, bytes / 2.1);
    EXPECT_LT(average, bytes / 1.95);
    EXPECT_NE(source.firstAudio->bitrateText, "0 kb/s");
    // The size is the measured rate times the 2 s running time, so it must be clearly above zero.
    EXPECT_DOUBLE_EQ(source.firstAudio->sizeMB, 2 * average / 1048576);
    EXPECT_GT(source.firstAudio->sizeMB, 0.005);
}

TEST_F(GeneratedClips, RefusesAClipWithThreeAudioStreams) {
    const QString path =
        clips->generate("three.avi", testPicture(1) + sineTone(1) + sineTone(1) + sineTone(1) +
                                         QStringList{"-map", "0", "-map", "1", "-map", "2", "-map",
                                                     "3", "-c:v", "mpeg4", "-c:a", "libmp3lame"});
    ASSERT_FALSE(path.isEmpty());
    const SourceAnalysis analysis = analyseAvi(path);
    // The refusal comes as a warning box with this exact wording.
    ASSERT_FALSE(analysis.accepted());
    EXPECT_EQ(analysis.refusal().box, SourceRefusal::Box::Warning);
    EXPECT_EQ(analysis.refusal().text, "Files with more than two audio streams are not supported.");
}

// FFmpeg writes the streams in the order they are mapped: the audio may come first, or stand
// on both sides of the video. The clip reads the same as with its video first.
TEST_F(GeneratedClips, ReadsClipsWhoseAudioStandsBeforeOrAroundTheVideo) {
    const QStringList inputs = testPicture() + sineTone(2, 44100) + sineTone(2, 48000, 880);
    const QStringList codecs{"-c:v",   "mpeg4", "-vtag",  "XVID", "-c:a:0", "libmp3lame",
                             "-b:a:0", "128k",  "-c:a:1", "ac3",  "-b:a:1", "192k"};
    const struct {
        const char* layout;
        QStringList maps;
        QStringList usualMaps; // the same streams, video first
    } cases[] = {
        {"audio first", {"-map", "1:a", "-map", "0:v"}, {"-map", "0:v", "-map", "1:a"}},
        {"two audio streams first",
         {"-map", "1:a", "-map", "2:a", "-map", "0:v"},
         {"-map", "0:v", "-map", "1:a", "-map", "2:a"}},
        {"audio on both sides of the video",
         {"-map", "1:a", "-map", "0:v", "-map", "2:a"},
         {"-map", "0:v", "-map", "1:a", "-map", "2:a"}},
    };
    // Each layout is generated twice, once as mapped and once with the video first. The
    // fixed-layout reader assumes the video comes first, so only the usual clip is checked against
    // it, and the odd layout must then match the usual one.
    for (const auto& c : cases) {
        const QString path =
            clips->generate(QStringLiteral("%1.avi").arg(c.layout), inputs + c.maps + codecs);
        const QString usualPath = clips->generate(QStringLiteral("%1, usual.avi").arg(c.layout),
                                                  inputs + c.usualMaps + codecs);
        ASSERT_FALSE(path.isEmpty() || usualPath.isEmpty());
        const SourceProperties source = analyseAccepted(path);
        const SourceProperties usual = analyseAccepted(usualPath);
        expectSameAsFixedLayout(usual);
        EXPECT_EQ(source.codecName, "XviD") << c.layout;
        EXPECT_EQ(source.handlerCode, usual.handlerCode) << c.layout;
        EXPECT_EQ(source.width, 160u) << c.layout;
        EXPECT_EQ(source.totalFrames, usual.totalFrames) << c.layout;
        EXPECT_EQ(source.runningTime, 2) << c.layout;
        ASSERT_TRUE(source.hasFirstAudio()) << c.layout;
        EXPECT_EQ(source.firstAudio, usual.firstAudio) << c.layout;
        EXPECT_EQ(source.secondAudio, usual.secondAudio) << c.layout;
        EXPECT_EQ(source.firstAudio->formatWord, "mp3") << c.layout;
        const double audioRate =
            source.firstAudio->averageBytesPerSecond +
            (source.secondAudio ? source.secondAudio->averageBytesPerSecond : 0);
        // The same bitrate formula as for the two-stream clip, with the audio rates summed from
        // whichever streams are present.
        EXPECT_EQ(source.videoBitrate, Round((source.riffSize / 2.0 - audioRate) / 1000 * 8) - 8)
            << c.layout;
    }
}

// A header that claims far more frames than the file holds: the index's count is the clip's,
// so the running time, the bitrate and a job's frame range stay those of the real clip.
TEST_F(GeneratedClips, TakesTheFrameCountOfTheIndexWhenTheHeadersClaimMore) {
    const QString original = clips->generate(
        "claimed.avi", testPicture() + sineTone() +
                           QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-b:a", "128k"});
    ASSERT_FALSE(original.isEmpty());
    const SourceProperties truth = analyseAccepted(original);
    ASSERT_GE(truth.totalFrames, 50u);

    const struct {
        const char* claim;
        std::uint32_t mainHeaderFrames;
        bool streamHeaderToo;
    } cases[] = {
        {"a million frames in the main header", 1000000, false},
        {"4 billion frames in the main header", 0xFFFFFFFFu, false},
        {"2 billion frames in both headers", 0x7FFFFFFFu, true},
    };
    for (const auto& c : cases) {
        // Each case patches a fresh copy of the original, so that patches from earlier cases do
        // not pile up. The old copy is removed first because QFile::copy does not overwrite an
        // existing file.
        const QString path = clips->path(QStringLiteral("%1.avi").arg(c.claim));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(original, path));
        patch32(path, kMainHeaderFramesOffset, c.mainHeaderFrames);
        // The last case also raises the video stream header's length, so that neither header gives
        // the true count.
        if (c.streamHeaderToo) {
            const qint64 length = videoLengthOffset(path);
            ASSERT_GT(length, 0);
            patch32(path, length, c.mainHeaderFrames);
        }
        const SourceProperties source = analyseAccepted(path);
        // Every value derived from the frame count must equal the unpatched clip's, and the audio
        // must be unaffected.
        EXPECT_EQ(source.totalFrames, truth.totalFrames) << c.claim;
        EXPECT_EQ(source.runningTime, truth.runningTime) << c.claim;
        EXPECT_EQ(source.videoBitrate, truth.videoBitrate) << c.claim;
        EXPECT_EQ(source.firstAudio, truth.firstAudio) << c.claim;
    }
}

// FFmpeg keeps an audio stream that received no sound: its header declares the encoder's rate,
// its index lists none of its data.
TEST_F(GeneratedClips, ShowsAnAudioStreamWithoutDataAsEmpty) {
    const QString path = clips->generate(
        "empty audio.avi", testPicture() + sineTone() +
                               QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-b:a", "128k",
                                           "-af", "atrim=end_sample=0"});
    ASSERT_FALSE(path.isEmpty());
    const auto fixed = readFixedLayout(path);
    ASSERT_TRUE(fixed && fixed->firstAudio);
    // This precondition confirms that the header still declares the 128k encoder's 16,000 bytes
    // per second.
    ASSERT_EQ(fixed->firstAudio->averageBytesPerSecond, 16000u);

    const SourceProperties source = analyseAccepted(path);
    ASSERT_TRUE(source.hasFirstAudio());
    EXPECT_EQ(source.firstAudio->formatWord, "mp3");
    // With nothing indexed, the stream shows zero bitrate and zero size despite its header.
    EXPECT_EQ(source.firstAudio->bitrateText, "0 kb/s");
    EXPECT_EQ(source.firstAudio->sizeMB, 0.0);
    EXPECT_GE(source.totalFrames, 50u);
    // No audio rate is taken off the video bitrate, so it is half the RIFF size per second in
    // kb/s, less 8.
    EXPECT_EQ(source.videoBitrate, Round(source.riffSize / 2.0 / 1000 * 8) - 8);
}

} // namespace
} // namespace ombrel
