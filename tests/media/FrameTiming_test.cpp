#include "media/FrameTiming.h"

#include <gtest/gtest.h>

namespace ombrel::media {
namespace {

// The times of `count` frames at `rate` frames per second in a clock of `ticks` a second, each
// rounded down to the clock as a muxer stores it, plus `jitter(i)` ticks.
template <typename Jitter>
FrameTimes steadyFrames(int count, double rate, int ticks, Jitter jitter) {
    FrameTimes times;
    times.timeBaseDen = ticks;
    for (int i = 0; i < count; ++i) {
        times.presentation.push_back(std::int64_t(i * ticks / rate) + jitter(i));
    }
    return times;
}

const auto none = [](int) { return 0; };

TEST(FrameTiming, CallsARateSteadyWhenTheContainersClockRoundsIt) {
    const struct {
        const char* what;
        FrameTimes times;
    } cases[] = {
        {"25 fps in milliseconds", steadyFrames(250, 25, 1000, none)},
        {"23.976 fps in milliseconds (41 and 42 ms)",
         steadyFrames(250, 24000.0 / 1001, 1000, none)},
        {"59.94 fps in milliseconds (16 and 17 ms)", steadyFrames(250, 60000.0 / 1001, 1000, none)},
        {"29.97 fps in a 90 kHz clock", steadyFrames(250, 30000.0 / 1001, 90000, none)},
        {"one longer gap", steadyFrames(250, 25, 1000, [](int i) { return i >= 100 ? 10 : 0; })},
        {"too few frames to tell", steadyFrames(3, 25, 1000, [](int i) { return i * 7; })},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(frameRateVaries(c.times)) << c.what;
    }
}

TEST(FrameTiming, CallsARateVariableWhenGapsStrayBeyondTheClocksRounding) {
    const struct {
        const char* what;
        FrameTimes times;
    } cases[] = {
        {"jitter of up to 15 ms",
         steadyFrames(250, 25, 1000, [](int i) { return (i * 7919) % 15; })},
        {"frames dropped now and then",
         steadyFrames(250, 30, 90000, [](int i) { return i > 50 ? 3000 * (i / 50) : 0; })},
        {"a rate that halves halfway",
         [] {
             FrameTimes times;
             times.timeBaseDen = 1000;
             for (int i = 0; i < 200; ++i) {
                 times.presentation.push_back(i < 100 ? i * 40 : 4000 + (i - 100) * 80);
             }
             return times;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(frameRateVaries(c.times)) << c.what;
    }
}

// Frames with pyramid B-frames in decode order, four to a group of 160 ms: P(+160) B(+80)
// b(+40) b(+120). The sample ends after the next group's P and B were read, before the frames
// shown between them: counted as they are, two gaps of 80 ms would make the rate look variable.
FrameTimes pyramid(int groups, bool withDecodeTimes) {
    FrameTimes times;
    times.timeBaseDen = 1000;
    times.presentation.push_back(0);
    for (int group = 0; group < groups; ++group) {
        const std::int64_t base = group * 160;
        for (const std::int64_t offset : {160, 80, 40, 120}) {
            times.presentation.push_back(base + offset);
        }
    }
    const std::int64_t end = groups * 160;
    times.presentation.push_back(end + 160);
    times.presentation.push_back(end + 80);
    if (withDecodeTimes) {
        times.lastDecode = end + 20;
    }
    return times;
}

TEST(FrameTiming, LooksPastTheFramesStillToBeShownAtTheEndOfTheSample) {
    EXPECT_FALSE(frameRateVaries(pyramid(60, true)));
    EXPECT_FALSE(frameRateVaries(pyramid(60, false)));
}

TEST(FrameTiming, IgnoresAMeaninglessTimeBase) {
    FrameTimes times = steadyFrames(250, 25, 1000, [](int i) { return (i * 7919) % 15; });
    times.timeBaseDen = 0;
    EXPECT_FALSE(frameRateVaries(times));
}

} // namespace
} // namespace ombrel::media
