/*
 * Tests the avs2yuv command-line parser. For each accepted form of arguments, it checks which
 * option fields are set. For each rejected form, it checks that nothing is returned and that the
 * exact message lands in the error string.
 */
#include "avs2yuv/Avs2YuvOptions.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

TEST(Avs2YuvOptions, ReadsEveryFormOfTheCommandLine) {
    std::string error;
    // With only a script, output defaults to "-"; --info, or --frame with --bmp, leaves it empty
    // so no frame stream is written.
    auto plain = parseAvs2YuvOptions({"s.avs"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->output, "-");
    EXPECT_FALSE(plain->info);

    auto info = parseAvs2YuvOptions({"--info", "s.avs"}, error);
    ASSERT_TRUE(info) << error;
    EXPECT_TRUE(info->info);
    EXPECT_EQ(info->output, "") << "--info alone writes no frames";

    // --frames takes an inclusive range A-B, split into firstFrame and lastFrame.
    auto range = parseAvs2YuvOptions({"s.avs", "-o", "out.y4m", "--frames", "10-20"}, error);
    ASSERT_TRUE(range) << error;
    EXPECT_EQ(range->output, "out.y4m");
    EXPECT_EQ(range->firstFrame, 10);
    EXPECT_EQ(range->lastFrame, 20);

    auto single = parseAvs2YuvOptions({"s.avs", "--frame", "7", "--bmp", "f.bmp"}, error);
    ASSERT_TRUE(single) << error;
    EXPECT_EQ(single->singleFrame, 7);
    EXPECT_EQ(single->bmpPath, "f.bmp");
    EXPECT_EQ(single->output, "");
}

TEST(Avs2YuvOptions, RefusesMistakesSayingWhich) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "no script given"},
        {{"a.avs", "b.avs"}, "only one script can be given"},
        {{"a.avs", "-o"}, "-o needs a value"},
        {{"a.avs", "--frames", "9-3"}, "--frames needs a range A-B with A <= B, not \"9-3\""},
        {{"a.avs", "--frames", "x"}, "--frames needs a range A-B with A <= B, not \"x\""},
        {{"a.avs", "--frame", "-1", "--bmp", "x"}, "--frame needs a frame number, not \"-1\""},
        {{"a.avs", "--frame", "3"}, "--frame and --bmp go together"},
        {{"a.avs", "--fast"}, "unknown option --fast"},
    };
    // Each case gets a fresh error string, so every message checked comes from that call alone.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseAvs2YuvOptions(c.arguments, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace ombrel::avs
