/*
 * Tests azid's option parsing and its two sample helpers. gainFactor turns a decibel gain into a
 * factor, capped so the loudest sample does not pass full scale. toPcm16 rounds a float sample to
 * a 16-bit value and clamps it to range.
 */
#include "azid/Ac3ToWav.h"
#include "azid/AzidOptions.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ombrel::azid {
namespace {

TEST(AzidOptions, ReadsTheAudioPreparationCommandLineAndItsVariants) {
    // The gain is accepted joined to -g or as a separate argument, with "db" in either case,
    // signed or fractional; with no options, compression is Normal and the gain 0.
    const struct {
        std::vector<std::string> arguments;
        Compression compression;
        double gainDb;
    } cases[] = {
        {{"-c", "normal", "-g12db", "/w/audio0.ac3", "/w/audio0.wav"}, Compression::Normal, 12},
        {{"-g", "6dB", "-c", "heavy", "/w/audio0.ac3", "/w/audio0.wav"}, Compression::Heavy, 6},
        {{"-c", "none", "-g-3.5db", "/w/audio0.ac3", "/w/audio0.wav"}, Compression::None, -3.5},
        {{"-c", "light", "-g0", "/w/audio0.ac3", "/w/audio0.wav"}, Compression::Light, 0},
        {{"/w/audio0.ac3", "/w/audio0.wav"}, Compression::Normal, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = parseAzidOptions(c.arguments, &error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->compression, c.compression);
        // The comparison is exact because every gain listed is exactly representable as a double.
        EXPECT_EQ(options->gainDb, c.gainDb);
        EXPECT_EQ(options->input, "/w/audio0.ac3");
        EXPECT_EQ(options->output, "/w/audio0.wav");
    }
}

TEST(AzidOptions, RefusesWhatItDoesNotKnow) {
    // Each case covers one failure: unknown compression, a missing value, an unreadable or
    // out-of-range gain, an unknown option, or the wrong number of paths.
    const std::vector<std::vector<std::string>> cases = {
        {"-c", "loud", "a.ac3", "a.wav"}, {"-c"},
        {"-gabc", "a.ac3", "a.wav"},      {"-g200db", "a.ac3", "a.wav"},
        {"-q", "a.ac3", "a.wav"},         {"a.ac3"},
        {"a.ac3", "a.wav", "b.wav"},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(parseAzidOptions(arguments, &error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(AzidGain, RaisesByTheGivenDecibelsButNeverPastFullScale) {
    // Worked cases: 12 dB is a factor of about 3.98. At a peak of 0.5 that would pass 1.0, so the
    // factor becomes 1/0.5 = 2. A peak already at or over full scale gets 1, never a cut. A
    // negative gain applies whatever the peak.
    const struct {
        double gainDb;
        float peak;
        double factor;
    } cases[] = {
        {12, 0.1f, std::pow(10.0, 12 / 20.0)}, // room enough: the whole gain
        {12, 0.5f, 2.0},                       // the loudest sample reaches full scale
        {12, 1.2f, 1.0},                       // already too loud: never lowered
        {12, 0.0f, std::pow(10.0, 12 / 20.0)}, // silence
        {-6, 0.9f, std::pow(10.0, -6 / 20.0)}, // a cut applies as it is
        {0, 0.3f, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(gainFactor(c.gainDb, c.peak), c.factor, 1e-9) << c.gainDb << " " << c.peak;
    }
}

TEST(AzidGain, Rounds16BitSamplesAndHoldsThemInRange) {
    // Samples scale by 32768 and clamp: 0.5 gives 16384, 1.0 and 2.0 give 32767, -1.0 and -3.0
    // give -32768. 3/65536 is 1.5 steps and must round to 2, while 1/65536 is half a step and must
    // round to 0.
    const struct {
        float sample;
        int pcm;
    } cases[] = {{0.0f, 0},         {1.0f, 32767},     {-1.0f, -32768},
                 {2.0f, 32767},     {-3.0f, -32768},   {0.5f, 16384},
                 {1.0f / 65536, 0}, {3.0f / 65536, 2}, {-0.25f, -8192}};
    for (const auto& c : cases) {
        EXPECT_EQ(toPcm16(c.sample), c.pcm) << c.sample;
    }
}

} // namespace
} // namespace ombrel::azid
