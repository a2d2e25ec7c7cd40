// A source past 4 GB, written by our runner as OpenDML: a first RIFF chunk of about 1 GB and
// extension chunks after it. Its main header counts the frames of the first RIFF chunk only; the
// analysis and a job on the file must cover every frame.
//
// Slow, and it needs about 10 GB of free disk for a while: it runs with `./do test-large`, not
// in `./do test`. The frames are black, so the files are made sparse as soon as they are
// written, and reading them back costs no disk.

#include "joblist/JobListEscape.h"
#include "source/SourceAnalysis.h"
#include "source/TestClips.h"
#include "streams/CliJob.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

// 1920 x 1080 in 24 bits is 6,220,800 bytes a frame: 720 frames make 4.48 GB.
constexpr int frameCount = 720;
constexpr double seconds = frameCount / 25.0;
constexpr qint64 gigabyte = 1024 * 1024 * 1024;

// Turns the zero blocks of a file into holes.
void makeSparse(const QString& path) {
    QProcess fallocate;
    fallocate.start("fallocate", {"--dig-holes", path});
    ASSERT_TRUE(fallocate.waitForFinished(600000));
    ASSERT_EQ(fallocate.exitCode(), 0) << fallocate.readAllStandardError().toStdString();
}

// Copies every stream of `source` into `target` with the runner, as the pipeline's stages do.
void copyWithRunner(const QString& source, const QString& target, const QString& folder) {
    const QString jobList = folder + "/copy.jobs";
    QFile file(jobList);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("VirtualDub.Open(\"%1\",\"\",0);\r\n"
                              "VirtualDub.video.SetMode(0);\r\n"
                              "VirtualDub.video.SetCompression();\r\n"
                              "VirtualDub.SaveAVI(\"%2\");\r\n"
                              "VirtualDub.Close();\r\n")
                   .arg(escapeJobListPath(source), escapeJobListPath(target))
                   .toUtf8());
    file.close();
    QProcess runner;
    runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runner.start(QStringLiteral(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod"),
                 {"/s", jobList, "/x"});
    ASSERT_TRUE(runner.waitForFinished(900000));
    ASSERT_EQ(runner.exitCode(), 0);
}

std::uint32_t mainHeaderFrames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(48)) {
        return 0;
    }
    const QByteArray bytes = file.read(4);
    std::uint32_t value = 0;
    for (int i = 3; i >= 0 && bytes.size() == 4; --i) {
        value = value << 8 | std::uint8_t(bytes[i]);
    }
    return value;
}

TEST(LargeOpenDml, TheAnalysisAndAJobCoverEveryRiffChunk) {
    ClipFolder clips;
    QTemporaryDir home;
    const QStorageInfo disk(home.path());
    ASSERT_GE(disk.bytesAvailable(), 11 * gigabyte)
        << "this test needs 11 GB of free disk in " << home.path().toStdString();

    const QString generated = clips.generate(
        "generated.avi",
        QStringList{"-f", "lavfi", "-i", "color=black:size=1920x1080:rate=25", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100", "-t", QString::number(seconds), "-c:v",
                    "rawvideo", "-pix_fmt", "bgr24", "-c:a", "libmp3lame", "-b:a", "128k"});
    ASSERT_FALSE(generated.isEmpty());
    makeSparse(generated);
    const QString large = clips.path("large.avi");
    copyWithRunner(generated, large, home.path());
    QFile::remove(generated);
    makeSparse(large);

    const qint64 size = QFileInfo(large).size();
    ASSERT_GT(size, 4 * gigabyte);
    // The fixture is what it must be: the main header counts only the first RIFF chunk's frames.
    ASSERT_LT(mainHeaderFrames(large), std::uint32_t(frameCount / 3));

    const SourceAnalysis analysis = analyseAvi(large);
    ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
    const SourceProperties& source = analysis.properties();
    // Every frame, and the muxer's one chunk more at the end that may hold no data.
    EXPECT_GE(source.totalFrames, std::uint32_t(frameCount));
    EXPECT_LE(source.totalFrames, std::uint32_t(frameCount + 1));
    EXPECT_EQ(source.runningTime, qRound64(seconds));
    EXPECT_EQ(source.fileSize, std::uint64_t(size));
    EXPECT_EQ(source.riffSize, std::uint64_t(size) - 8);
    EXPECT_EQ(source.width, 1920u);
    ASSERT_TRUE(source.hasFirstAudio());
    EXPECT_EQ(source.firstAudio->formatWord, "mp3");
    EXPECT_EQ(source.firstAudio->bitrateText, "128 kb/s");

    const QString output = home.filePath("small.avi");
    const CliRun run =
        runEncode(home, {large, "--size", "5", "--output", output, "--yes"}, 1800000);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const auto streams = probeStreams(output);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].tag, "XVID");
    EXPECT_EQ(streams[0].frames, frameCount);
    EXPECT_EQ(streams[1].codec, "mp3");
    EXPECT_NEAR(streams[1].duration, seconds, 0.25);
}

} // namespace
} // namespace ombrel
