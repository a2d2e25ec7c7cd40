#include "media/AnySourceAnalysis.h"
#include "media/FrameCount.h"
#include "media/MediaClips.h"
#include "platform/Round.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

class FrameCounting : public ClipSuite {};

TEST_F(FrameCounting, ReadsAFileCutShortAsFarAsItGoes) {
    OMBREL_SKIP_WITHOUT_ENCODERS("libx264", "aac");
    const struct {
        const char* name;
        int seconds;
        QStringList options;
    } cases[] = {
        // Matroska's index comes last and is lost with the end. What is left of a short file
        // is read whole by the first look; a longer one is searched from its end.
        {"short cut.mkv", 4, {}},
        {"long cut.mkv", 30, {}},
        // The index comes first and lists frames the file no longer holds.
        {"cut.mp4", 30, {"-movflags", "+faststart"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int wholeFrames = c.seconds * 25;
        const QString whole = clips->generate(
            QStringLiteral("whole ") + c.name,
            testPicture(c.seconds, "160x120") + sineTone(c.seconds, 48000) +
                QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"} + c.options);
        ASSERT_FALSE(whole.isEmpty());
        const QString cut = cutCopy(whole, clips->path(c.name), 0.5);
        ASSERT_FALSE(cut.isEmpty());

        const SourceAnalysis wholeAnalysis = analyseSource(whole);
        ASSERT_TRUE(wholeAnalysis.accepted());
        EXPECT_FALSE(wholeAnalysis.properties().media->cutShort);

        const SourceAnalysis analysis = analyseSource(cut);
        ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
        SourceProperties source = analysis.properties();
        ASSERT_TRUE(source.media.has_value());
        EXPECT_TRUE(source.media->cutShort);
        EXPECT_FALSE(source.media->video.framesExact);
        // What is left holds about half the frames, not what the headers promised.
        EXPECT_GT(source.media->video.frames, wholeFrames / 5);
        EXPECT_LT(source.media->video.frames, wholeFrames * 4 / 5);

        const auto counted = countVideoFrames(cut, source.media->video.streamIndex);
        ASSERT_TRUE(counted.has_value());
        EXPECT_GT(*counted, wholeFrames / 5);
        EXPECT_LT(*counted, wholeFrames * 4 / 5);
        EXPECT_NEAR(double(*counted), double(source.media->video.frames), wholeFrames / 10.0);

        ASSERT_TRUE(takeFrameCount(source, *counted));
        EXPECT_EQ(source.media->video.frames, *counted);
        EXPECT_TRUE(source.media->video.framesExact);
        EXPECT_EQ(source.totalFrames, std::uint32_t(*counted));
        EXPECT_DOUBLE_EQ(source.media->video.durationSeconds, double(*counted) / 25);
        EXPECT_EQ(source.runningTime, roundHalfEven(double(*counted) / 25).value());
    }
}

// Bytes read from memory that raise the caller's stop flag after a few reads, as a user who
// closes the window while a count runs.
class StoppingBytes final : public ByteSource {
public:
    StoppingBytes(QByteArray bytes, std::atomic<bool>& stop, int readsBeforeStop)
        : bytes_(std::move(bytes)), stop_(stop), readsLeft_(readsBeforeStop) {}
    std::uint64_t size() const override { return std::uint64_t(bytes_.size()); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        if (--readsLeft_ <= 0) {
            stop_ = true;
        }
        ++reads;
        const MemoryByteSource memory(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(bytes_.constData()), std::size_t(bytes_.size())));
        return memory.read(offset, buffer);
    }
    mutable int reads = 0;

private:
    QByteArray bytes_;
    std::atomic<bool>& stop_;
    mutable int readsLeft_;
};

TEST_F(FrameCounting, StopsWhenTheCallerAsksAndGivesNoCount) {
    // Four seconds, large enough for many reads: a noisy picture compresses badly.
    const QString clip = clips->generate(
        "noisy.mkv", QStringList{"-f", "lavfi", "-t", "4", "-i",
                                 "testsrc2=size=640x480:rate=25,noise=alls=40:allf=t"} +
                         QStringList{"-c:v", "mpeg4", "-q:v", "2"});
    ASSERT_FALSE(clip.isEmpty());
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 20 * 65536);

    std::atomic<bool> unraised{false};
    const StoppingBytes whole(bytes, unraised, 1 << 30);
    EXPECT_EQ(countVideoFrames(whole, clip, 0, &unraised), std::optional<std::int64_t>(100));

    std::atomic<bool> stop{false};
    const StoppingBytes stopping(bytes, stop, 5);
    EXPECT_EQ(countVideoFrames(stopping, clip, 0, &stop), std::nullopt);
    // It stopped soon after the flag rose, not at the end of the file.
    EXPECT_LT(stopping.reads, whole.reads / 2);
}

TEST_F(FrameCounting, GivesNothingForWhatHoldsNoSuchVideo) {
    OMBREL_SKIP_WITHOUT_ENCODERS("aac");
    const QString clip =
        clips->generate("video and tone.mkv",
                        testPicture(1) + sineTone(1) + QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    ASSERT_FALSE(clip.isEmpty());
    const QString pipe = clips->path("pipe.mkv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(countVideoFrames(clip, 0), std::optional<std::int64_t>(25));
    const struct {
        const char* what;
        QString path;
        int stream;
    } cases[] = {
        {"the audio stream", clip, 1},   {"a stream past the last", clip, 7},
        {"a negative stream", clip, -1}, {"a missing file", clips->path("absent.mkv"), 0},
        {"a named pipe", pipe, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countVideoFrames(c.path, c.stream), std::nullopt) << c.what;
    }
}

TEST_F(FrameCounting, LeavesAnAviAlone) {
    SourceProperties avi;
    avi.totalFrames = 50;
    const SourceProperties before = avi;
    EXPECT_FALSE(takeFrameCount(avi, 10));
    EXPECT_EQ(avi, before);
}

} // namespace
} // namespace ombrel
