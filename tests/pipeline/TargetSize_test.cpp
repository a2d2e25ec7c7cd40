/*
 * Tests the arithmetic that turns a job's target size into the XviD target, along with the
 * duration texts. audioAndOverhead() gives the bytes that the audio and the container take.
 * xvidTargetKilobytes() takes those bytes, divided by 1024, away from the target megabytes times
 * 1024, and rounds halves to even. fileSizeForTarget() measures files as doubles, and
 * durationText() and wholeSecondsBetween() format and round elapsed time.
 */
#include "pipeline/DurationText.h"
#include "pipeline/TargetSize.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace ombrel {
namespace {

struct TargetCase {
    const char* name;
    TargetSizeInputs inputs;
    double q;
    qint64 kilobytes;
};

TEST(TargetSize, LeavesRoomForTheAudioAndTheContainer) {
    // Worked example: 700 × 1024 = 716800, and 716800 − 85164.25 = 631635.75, which rounds to
    // 631636. For CBR with two streams, 75400000 / 1024 = 73632.8125, leaving 643167.19, which
    // gives 643167.
    const TargetCase cases[] = {
        // 48 × 150000 + 8192 for one stream in VBR: Q / 1024 = 85164.25.
        {"worked example", {700, false, true, "VBR", 150000, 0, 0, 80000000, 0}, 87208192, 631636},
        {"ABR counts as VBR",
         {700, false, true, "ABR", 150000, 0, 0, 80000000, 0},
         87208192,
         631636},
        // Two streams in CBR: 54 bytes a frame and no constant.
        {"CBR with two streams",
         {700, true, true, "CBR", 100000, 0, 0, 40000000, 30000000},
         70000000 + 5400000,
         643167},
        {"CBR with one stream",
         {700, false, true, "CBR", 100000, 0, 0, 40000000, 30000000},
         40000000 + 3600000,
         674222},
        {"VBR with two streams",
         {700, true, true, "VBR", 100000, 0, 0, 40000000, 30000000},
         70000000 + 7200000 + 8192,
         641401},
        // Kept audio: everything but the video, whatever the MP3 mode says.
        {"no conversion",
         {700, true, false, "CBR", 100000, 734003200, 650000000, 5, 5},
         84003200,
         634766},
        {"no conversion, VBR",
         {700, true, false, "VBR", 100000, 734003200, 650000000, 5, 5},
         84003200,
         634766},
        // 1024 − 923.5 and 1024 − 922.5: halves go to the even neighbour.
        {"half down to even", {1, false, false, "", 0, 945664, 0, 0, 0}, 945664, 100},
        {"half up to even", {1, false, false, "", 0, 944640, 0, 0, 0}, 944640, 102},
        {"no room left", {1, false, false, "", 0, 1048576, 0, 0, 0}, 1048576, 0},
    };
    // Each case checks both the bytes subtracted and the kilobytes that result from them.
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(audioAndOverhead(c.inputs), c.q);
        EXPECT_EQ(xvidTargetKilobytes(c.inputs.targetMegabytes, c.q), c.kilobytes);
    }
}

TEST(TargetSize, TheCodecNeverGetsMoreThanItsSizeCanHold) {
    // A huge target is capped at the codec's maximum, NaN gives 0, and −1 MB passes through as
    // −1024.
    EXPECT_EQ(xvidTargetKilobytes(1e12, 0), maximumXvidTargetKilobytes);
    EXPECT_EQ(xvidTargetKilobytes(std::numeric_limits<double>::quiet_NaN(), 0), 0);
    EXPECT_EQ(xvidTargetKilobytes(-1, 0), -1024);
}

TEST(TargetSize, MeasuresFilesPastFourGigabytesAndMissingOnesAsNothing) {
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("video.avi"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 5 GiB plus 3 bytes does not fit in 32 bits, so the size must survive the conversion to
    // double.
    const qint64 size = (qint64(5) << 30) + 3;
    ASSERT_TRUE(file.resize(size)); // sparse: takes no room on the disk
    file.close();
    EXPECT_EQ(fileSizeForTarget(big), double(size));
    // A missing file measures 0, so a stream that was never written adds nothing.
    EXPECT_EQ(fileSizeForTarget(folder.filePath(QStringLiteral("sound0.mp3"))), 0);
}

TEST(DurationText, WritesHoursMinutesAndSeconds) {
    EXPECT_EQ(durationText(3725), QStringLiteral("1 hr 2 min. 5 sec."));
    EXPECT_EQ(durationText(0), QStringLiteral("0 hr 0 min. 0 sec."));
    EXPECT_EQ(durationText(59), QStringLiteral("0 hr 0 min. 59 sec."));
    EXPECT_EQ(durationText(3600), QStringLiteral("1 hr 0 min. 0 sec."));
    // Hours are not folded into days: 90061 s is 25 × 3600 + 61.
    EXPECT_EQ(durationText(90061), QStringLiteral("25 hr 1 min. 1 sec."));
}

TEST(DurationText, RoundsToWholeSecondsAndNeverGoesBack) {
    const QDateTime start(QDate(2024, 2, 1), QTime(10, 0, 0));
    EXPECT_EQ(wholeSecondsBetween(start, start.addMSecs(3725400)), 3725);
    // 1.5 s and 2.5 s both give 2, because halves go to the even neighbour; a negative span gives
    // 0.
    EXPECT_EQ(wholeSecondsBetween(start, start.addMSecs(1500)), 2);
    EXPECT_EQ(wholeSecondsBetween(start, start.addMSecs(2500)), 2);
    EXPECT_EQ(wholeSecondsBetween(start, start.addSecs(-30)), 0);
}

} // namespace
} // namespace ombrel
