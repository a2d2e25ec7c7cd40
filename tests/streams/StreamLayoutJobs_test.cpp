#include "source/HeaderPatches.h"
#include "source/SourceAnalysis.h"
#include "source/TestClips.h"
#include "streams/CliJob.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

constexpr double clipSeconds = 4;

// A picture hard enough to compress that four seconds of it reach the smallest target, 1 MB.
QStringList noisyPicture() {
    return {"-f", "lavfi",
            "-t", QString::number(clipSeconds),
            "-i", "testsrc=size=320x240:rate=25,noise=alls=40:allf=t+u"};
}

QStringList tone(int frequency) {
    return {"-f", "lavfi",
            "-t", QString::number(clipSeconds),
            "-i", QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(frequency)};
}

class StreamLayoutJobs : public testing::Test {
protected:
    static void SetUpTestSuite() { clips = new ClipFolder; }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    static ClipFolder* clips;
    QTemporaryDir home;
};

ClipFolder* StreamLayoutJobs::clips = nullptr;

void expectXvidVideo(const ProbedStream& video, qint64 frames, const char* what) {
    EXPECT_EQ(video.type, "video") << what;
    EXPECT_EQ(video.codec, "mpeg4") << what;
    EXPECT_EQ(video.tag, "XVID") << what;
    EXPECT_EQ(video.frames, frames) << what;
}

void expectAudio(const ProbedStream& audio, const QString& codec, const char* what) {
    EXPECT_EQ(audio.type, "audio") << what;
    EXPECT_EQ(audio.codec, codec) << what;
    EXPECT_NEAR(audio.duration, clipSeconds, 0.25) << what;
}

// A valid AVI may hold its audio before the video, or on both sides of it, as FFmpeg writes it
// when the audio is mapped first. The job keeps every audio stream, in the order the analysis
// calls them 1st and 2nd audio.
TEST_F(StreamLayoutJobs, KeepsTheAudioWhereverItStandsInTheSource) {
    const struct {
        const char* layout;
        QStringList streams;  // ffmpeg's inputs, maps and codecs
        QStringList options;  // of the job
        QStringList audioOut; // the output's audio codecs, in order
    } cases[] = {
        {"mp3 before the video, copied",
         noisyPicture() + tone(440) +
             QStringList{"-map", "1:a", "-map", "0:v", "-c:a", "libmp3lame", "-b:a", "128k"},
         {},
         {"mp3"}},
        {"ac3 before the video, converted to mp3",
         noisyPicture() + tone(440) +
             QStringList{"-map", "1:a", "-map", "0:v", "-c:a", "ac3", "-b:a", "192k"},
         {"--mp3", "CBR:96"},
         {"mp3"}},
        {"wav before the video, copied",
         noisyPicture() + tone(440) +
             QStringList{"-map", "1:a", "-map", "0:v", "-c:a", "pcm_s16le"},
         {},
         {"pcm_s16le"}},
        {"ac3 before the video and mp3 after it, copied",
         noisyPicture() + tone(440) + tone(880) +
             QStringList{"-map", "1:a", "-map", "0:v", "-map", "2:a", "-c:a:0", "ac3", "-b:a:0",
                         "192k", "-c:a:1", "libmp3lame", "-b:a:1", "128k"},
         {},
         {"ac3", "mp3"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        const QString source =
            clips->generate(QStringLiteral("layout %1.avi").arg(++number),
                            c.streams + QStringList{"-c:v", "mpeg4", "-q:v", "3"});
        ASSERT_FALSE(source.isEmpty()) << c.layout;
        const SourceAnalysis analysis = analyseAvi(source);
        ASSERT_TRUE(analysis.accepted()) << c.layout;
        ASSERT_EQ(analysis.properties().hasSecondAudio(), c.audioOut.size() == 2) << c.layout;
        qint64 sourceFrames = 0;
        for (const ProbedStream& stream : probeStreams(source)) {
            sourceFrames = stream.type == "video" ? stream.frames : sourceFrames;
        }
        ASSERT_GE(sourceFrames, 100) << c.layout;

        const QString output = home.filePath(QStringLiteral("out %1.avi").arg(number));
        const CliRun run = runEncode(
            home, QStringList{source, "--size", "1", "--output", output, "--yes"} + c.options);
        EXPECT_EQ(run.exitCode, 0) << c.layout << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("out %1: done").arg(number))) << c.layout;

        const auto streams = probeStreams(output);
        ASSERT_EQ(streams.size(), 1 + c.audioOut.size()) << c.layout;
        expectXvidVideo(streams[0], sourceFrames, c.layout);
        for (qsizetype i = 0; i < c.audioOut.size(); ++i) {
            expectAudio(streams[std::size_t(i) + 1], c.audioOut[i], c.layout);
        }
    }
}

// Headers that claim far more frames than the file holds: the job encodes the frames there
// are, and its audio stays as long as the clip.
TEST_F(StreamLayoutJobs, EncodesTheFramesThereAreWhenTheHeadersClaimMore) {
    const QString original =
        clips->generate("claimed.avi", noisyPicture() + tone(440) +
                                           QStringList{"-c:v", "mpeg4", "-q:v", "3", "-c:a",
                                                       "libmp3lame", "-b:a", "128k"});
    ASSERT_FALSE(original.isEmpty());
    const auto sourceStreams = probeStreams(original);
    ASSERT_EQ(sourceStreams.size(), 2u);
    const qint64 frames = sourceStreams[0].frames;
    ASSERT_GE(frames, 100);

    const struct {
        const char* claim;
        bool streamHeaderToo;
    } cases[] = {
        {"the main header claims 2 billion frames", false},
        {"both headers claim 2 billion frames", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        const QString source = clips->path(QStringLiteral("claimed %1.avi").arg(++number));
        ASSERT_TRUE(QFile::copy(original, source));
        patch32(source, kMainHeaderFramesOffset, 0x7FFFFFFF);
        if (c.streamHeaderToo) {
            const qint64 length = videoLengthOffset(source);
            ASSERT_GT(length, 0);
            patch32(source, length, 0x7FFFFFFF);
        }
        const QString output = home.filePath(QStringLiteral("claimed out %1.avi").arg(number));
        const CliRun run = runEncode(home, {source, "--size", "1", "--output", output, "--yes"});
        EXPECT_EQ(run.exitCode, 0) << c.claim << "\n" << run.out.toStdString();
        const auto streams = probeStreams(output);
        ASSERT_EQ(streams.size(), 2u) << c.claim;
        expectXvidVideo(streams[0], frames, c.claim);
        expectAudio(streams[1], "mp3", c.claim);
        EXPECT_LT(QFileInfo(output).size(), 2 * 1024 * 1024) << c.claim;
    }
}

// An audio stream without a single chunk of data: there is no sound to keep, and an output
// without it would look like a finished job that lost the sound. The job ends "failed", its log
// saying which stream could not be saved and that no audio file was there to mux.
TEST_F(StreamLayoutJobs, FailsAJobWhoseAudioStreamHoldsNoData) {
    const QString source = clips->generate(
        "empty audio.avi",
        noisyPicture() + tone(440) +
            QStringList{"-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-q:v", "3", "-c:a",
                        "libmp3lame", "-b:a", "128k", "-af", "atrim=end_sample=0"});
    ASSERT_FALSE(source.isEmpty());
    ASSERT_EQ(probeStreams(source).size(), 2u) << "FFmpeg left the empty stream out";

    const struct {
        const char* job;
        QStringList options;
        QStringList lines; // in this order in the log
    } cases[] = {
        {"copying the audio",
         {},
         {"Demuxing audio stream...", "Audio demuxing failed :( .", "Audio file not found!"}},
        {"converting the audio",
         {"--mp3", "CBR:96"},
         {"Demuxing audio stream...", "Audio demuxing failed :( .", "Audio conversion failed :(",
          "Audio file not found!"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("empty out %1").arg(++number);
        const QString output = home.filePath(name + ".avi");
        const CliRun run = runEncode(
            home, QStringList{source, "--size", "1", "--output", output, "--yes"} + c.options);
        EXPECT_EQ(run.exitCode, 1) << c.job << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(name + ": failed")) << c.job << "\n" << run.out.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << c.job;
        const QStringList messages = logMessages(home.filePath(name + "_Ombrel.log"));
        qsizetype at = 0;
        for (const QString& line : c.lines) {
            const qsizetype found = messages.indexOf(line, at);
            EXPECT_GE(found, at) << c.job << ": not in order: " << line.toStdString() << "\n"
                                 << messages.join('\n').toStdString();
            at = found < 0 ? at : found + 1;
        }
        EXPECT_FALSE(messages.contains("New AVI file created successfully.")) << c.job;
    }
}

} // namespace
} // namespace ombrel
