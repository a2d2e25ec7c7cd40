/*
 * Checks the clock text, frame timing and playback position used by the preview. formatHms writes
 * seconds as hours, minutes and seconds. FrameRate converts between frame numbers and start times
 * in microseconds. PlaybackClock advances its position only while running, holds it while paused,
 * and follows device readings either gradually or at once. Every time here is in microseconds
 * except formatHms's seconds.
 */
#include "preview/Hms.h"
#include "preview/PlaybackClock.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Hours do not wrap at 24 (86461 s is 24:01:01), and negative input shows as zero.
TEST(FormatHms, WritesHoursMinutesAndSecondsOfTheClip) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},    {5, "00:00:05"},     {59, "00:00:59"},
                 {60, "00:01:00"},   {3599, "00:59:59"},  {3600, "01:00:00"},
                 {3723, "01:02:03"}, {86399, "23:59:59"}, {86400 + 61, "24:01:01"},
                 {-3, "00:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatHms(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(FrameRate, FindsTheFrameShownAtATime) {
    const FrameRate pal{25, 1};
    // At 25/1 a frame lasts 40,000 µs, so 60 s is frame 1500.
    EXPECT_EQ(pal.frameStartUs(1), 40'000);
    EXPECT_EQ(pal.frameAt(0), 0);
    // frameAt rounds down: 39,999 µs is still frame 0.
    EXPECT_EQ(pal.frameAt(39'999), 0);
    EXPECT_EQ(pal.frameAt(40'000), 1);
    EXPECT_EQ(pal.frameAt(60'000'000), 1500);
    const FrameRate ntsc{30000, 1001};
    // At 30000/1001 frame n starts at n × 1001 / 30000 s. The exact start must map back to n and
    // one microsecond earlier to n − 1, up to frame 107892, about one hour in.
    for (qint64 n : {1, 2, 29, 30, 1799, 1800, 107892}) {
        EXPECT_EQ(ntsc.frameAt(ntsc.frameStartUs(n)), n);
        EXPECT_EQ(ntsc.frameAt(ntsc.frameStartUs(n) - 1), n - 1);
    }
}

TEST(PlaybackClock, CountsOnlyWhileRunning) {
    PlaybackClock clock;
    EXPECT_EQ(clock.position(1'000'000), 0);
    // Starts at 2 s at wall time 10 s, so 0.5 s later the position is 2.5 s.
    clock.start(2'000'000, 10'000'000);
    EXPECT_EQ(clock.position(10'500'000), 2'500'000);
    // Pausing at 11 s holds the position at 3 s from then on.
    clock.pause(11'000'000);
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.position(20'000'000), 3'000'000);
    clock.setPaused(500'000);
    EXPECT_EQ(clock.position(30'000'000), 500'000);
    // Resuming from 500,000 µs gives 540,000 µs 40 ms later.
    clock.start(clock.position(30'000'000), 30'000'000);
    EXPECT_EQ(clock.position(30'040'000), 540'000);
}

TEST(PlaybackClock, FollowsTheSoundSlowlyForSmallDifferencesAndAtOnceForLargeOnes) {
    PlaybackClock clock;
    clock.start(0, 0);
    // The device reports 10 ms behind: the clock moves a little towards it, never past it.
    clock.follow(990'000, 1'000'000);
    const qint64 nudged = clock.position(1'000'000);
    EXPECT_LT(nudged, 1'000'000);
    EXPECT_GT(nudged, 990'000);
    // Readings that keep saying the same converge on them.
    for (int i = 0; i < 100; ++i) {
        // Each reading is 10 ms behind; after 100 of them the clock is within 1 ms of the device.
        clock.follow(990'000 + i * 10'000, 1'000'000 + i * 10'000);
    }
    EXPECT_NEAR(double(clock.position(1'990'000)), 1'980'000.0, 1'000.0);
    // A jump (a device that restarted) is taken at once.
    clock.follow(5'000'000, 2'000'000);
    EXPECT_EQ(clock.position(2'000'000), 5'000'000);
    // A paused clock ignores the device.
    clock.pause(2'000'000);
    clock.follow(9'000'000, 2'100'000);
    EXPECT_EQ(clock.position(2'100'000), 5'000'000);
}

} // namespace
} // namespace ombrel
