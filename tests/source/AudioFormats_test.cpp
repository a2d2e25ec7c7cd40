/*
 * Tests the audio wording of the source module with tables of inputs and expected answers.
 * audioFormatWord gives a short word for a 16-bit format tag, or nothing. channelText gives a text
 * for a channel count. audioKilobitsPerSecond and audioBitrateText turn a byte rate into kilobits
 * per second and into the text shown.
 */
#include "source/AudioFormats.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(AudioFormats, NamesTheFormatsTheProgramHandlesAndNoOther) {
    const struct {
        std::uint16_t tag;
        const char* word; // nullptr: not handled
    } cases[] = {
        {0x0001, "wav"},   {0x0007, "wav"},   {0x0037, "mp3"},   {0x0055, "mp3"},
        {0x02A2, "ogg"},   {0x2000, "ac3"},   {0x2001, "dts"},   {0x674F, "ogg"},
        {0x676F, "ogg"},   {0x0000, nullptr}, {0x0002, nullptr}, {0x0050, nullptr},
        {0x0161, nullptr}, {0x00FF, nullptr}, {0xFFFE, nullptr}, {0x6750, nullptr},
    };
    for (const auto& c : cases) {
        const auto word = audioFormatWord(c.tag);
        if (c.word) {
            ASSERT_TRUE(word) << c.tag;
            EXPECT_EQ(word->toStdString(), c.word) << c.tag;
        } else {
            EXPECT_FALSE(word) << c.tag;
        }
    }
}

TEST(AudioFormats, HasChannelTextsForMonoStereoAndSurroundOnly) {
    const struct {
        int channels;
        const char* text;
    } cases[] = {{1, "1 (mono)"},
                 {2, "2 (stereo)"},
                 {5, "5 (surround)"},
                 {6, "5.1 (surround)"},
                 {0, ""},
                 {3, ""},
                 {4, ""},
                 {8, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(channelText(c.channels).toStdString(), c.text) << c.channels;
    }
}

TEST(AudioFormats, NamesTheNominalRateOfTheBandTheBitrateFallsIn) {
    const struct {
        std::uint32_t bytesPerSecond;
        std::int64_t kilobits;
        const char* text;
    } cases[] = {
        {16000, 125, "128 kb/s"},
        {12288, 96, "96 kb/s"},
        {9000, 70, "64 kb/s"}, // 70.3 is the band's last value
        {9100, 71, "71 kb/s"}, // 71.1 is past it
        {7168, 56, "64 kb/s"},
        {7040, 55, "55 kb/s"},
        {11264, 88, "96 kb/s"},
        {13184, 103, "96 kb/s"},
        {13312, 104, "112 kb/s"},
        {15232, 119, "112 kb/s"},
        {15360, 120, "128 kb/s"},
        {17664, 138, "128 kb/s"},
        {17792, 139, "139 kb/s"},
        {19200, 150, "160 kb/s"},
        {21504, 168, "160 kb/s"},
        {24000, 188, "192 kb/s"},
        {27648, 216, "224 kb/s"},
        {29184, 228, "224 kb/s"},
        {29312, 229, "229 kb/s"},
        {31360, 245, "256 kb/s"},
        {34304, 268, "256 kb/s"},
        {40000, 312, "320 kb/s"}, // 312.5
        {42240, 330, "320 kb/s"},
        {55680, 435, "448 kb/s"},
        {57600, 450, "448 kb/s"},
        {63360, 495, "512 kb/s"},
        {66560, 520, "512 kb/s"},
        {66688, 521, "521 kb/s"},
        {176400, 1378, "1378 kb/s"}, // CD audio
        {0, 0, "0 kb/s"},
        // Halves go to the even neighbour: 64 bytes are 0.5 kb/s, 192 bytes 1.5 kb/s.
        {64, 0, "0 kb/s"},
        {192, 2, "2 kb/s"},
        {4294967295u, 33554432, "33554432 kb/s"},
    };
    // Both functions are checked on each input, so the number and the text must agree on rounding.
    // The largest byte rate, 4294967295, times 8 goes past 32 bits, and the result must still come
    // out as 33554432.
    for (const auto& c : cases) {
        EXPECT_EQ(audioKilobitsPerSecond(c.bytesPerSecond), c.kilobits) << c.bytesPerSecond;
        EXPECT_EQ(audioBitrateText(c.bytesPerSecond).toStdString(), c.text) << c.bytesPerSecond;
    }
}

} // namespace
} // namespace ombrel
