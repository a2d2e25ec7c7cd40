/*
 * Tests reading and writing the runner's progress lines, ProgressMeter's percentage, speed and
 * time left within a stage, and the clock text it writes.
 */
#include "cli/ProgressMeter.h"

#include <gtest/gtest.h>

namespace ombrel::cli {
namespace {

TEST(ProgressMeter, ReadsTheRunnersProgressLines) {
    // A trailing carriage return is accepted; a negative count, a missing or extra field, or text
    // before the header is rejected.
    EXPECT_EQ(parseProgressLine("progress 10 100"), ProgressLine({10, 100}));
    EXPECT_EQ(parseProgressLine("progress 0 0\r"), ProgressLine({0, 0}));
    EXPECT_FALSE(parseProgressLine("progress -1 100"));
    EXPECT_FALSE(parseProgressLine("progress 10"));
    EXPECT_FALSE(parseProgressLine("Saving progress 10 100"));
    EXPECT_FALSE(parseProgressLine("progress 10 100 extra"));
    // The runner writes its lines with the same header the pipeline reads them with.
    EXPECT_EQ(formatProgressLine(0, 250), "progress 0 250");
    // Counts beyond 32 bits survive the round trip.
    EXPECT_EQ(parseProgressLine(formatProgressLine(1234567890123, 1234567890124)),
              ProgressLine({1234567890123, 1234567890124}));
}

TEST(ProgressMeter, MeasuresSpeedAndTimeLeftWithinTheStage) {
    ProgressMeter meter;
    meter.beginStage("First pass", 1000);
    // Times are milliseconds; with no frame done yet there is no speed, and the text shows dashes.
    meter.update({0, 1500}, 1000);
    EXPECT_EQ(meter.percent(), 0);
    EXPECT_FALSE(meter.framesPerSecond());
    EXPECT_EQ(meter.text(10), "First pass   [..........]   0%      -- fps  --:-- left");

    // 500 frames in 5000 ms gives 100 fps; 1000 frames left at that speed gives 10 s; 500 of 1500
    // is 33%, three marks of ten.
    meter.update({500, 1500}, 6000); // 500 frames in 5 s
    EXPECT_EQ(meter.percent(), 33);
    EXPECT_DOUBLE_EQ(*meter.framesPerSecond(), 100.0);
    EXPECT_EQ(meter.secondsLeft(), 10);
    EXPECT_EQ(meter.text(10), "First pass   [###.......]  33%   100.0 fps  0:10 left");

    // The second pass starts over: its speed is its own.
    meter.beginStage("Second pass", 7000);
    meter.update({0, 1500}, 7000);
    // Counted from 7000 ms: 150 frames in 3 s is 50 fps, and the 1350 frames left take 27 s.
    meter.update({150, 1500}, 10000);
    EXPECT_DOUBLE_EQ(*meter.framesPerSecond(), 50.0);
    EXPECT_EQ(meter.secondsLeft(), 27);
    meter.update({1500, 1500}, 37000);
    EXPECT_EQ(meter.percent(), 100);
    EXPECT_EQ(meter.secondsLeft(), 0);
}

TEST(ProgressMeter, WritesClockTimes) {
    EXPECT_EQ(clockText(0), "0:00");
    EXPECT_EQ(clockText(75), "1:15");
    EXPECT_EQ(clockText(3600 + 62), "1:01:02");
}

} // namespace
} // namespace ombrel::cli
