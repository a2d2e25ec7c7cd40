/*
 * Tests the line a runner prints to report progress as two counts. Whatever formatProgressLine
 * writes must parse back to the same pair. parseProgressLine must accept only the exact shape
 * "progress <done> <total>", allowing nothing but trailing white space or a CR. The parameterised
 * table names each accepted and rejected line.
 */
#include "progress/ProgressLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ombrel {
namespace {

TEST(ProgressLine, ReadsBackWhatTheRunnerWrites) {
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so the round trip
    // fails if either side passes the counts through floating point.
    for (const auto& [done, total] : {std::pair<long long, long long>{0, 0},
                                      {10, 100},
                                      {9007199254740993LL, 9007199254740993LL}}) {
        const std::string line = formatProgressLine(done, total);
        EXPECT_EQ(parseProgressLine(line), (ProgressLine{done, total})) << line;
    }
    // Pins the exact text: one space between the word and each count.
    EXPECT_EQ(formatProgressLine(10, 100), "progress 10 100");
}

struct LineCase {
    const char* name;
    std::string line;
    std::optional<ProgressLine> read;
};

// Prints the line in quotes so leading or trailing white space is visible in a failure.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class ProgressLineParse : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineParse, AcceptsOnlyTheRunnersLine) {
    EXPECT_EQ(parseProgressLine(GetParam().line), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLineParse,
    testing::Values(LineCase{"Plain", "progress 10 100", ProgressLine{10, 100}},
                    LineCase{"CarriageReturn", "progress 0 0\r", ProgressLine{0, 0}},
                    LineCase{"TrailingWhiteSpace", "progress 5 7 \t\r\n", ProgressLine{5, 7}},
                    LineCase{"TooLargeReadsAsZero", "progress 99999999999999999999 3",
                             ProgressLine{0, 3}},
                    LineCase{"Negative", "progress -1 100", std::nullopt},
                    LineCase{"OneNumber", "progress 10", std::nullopt},
                    LineCase{"TextBefore", "Saving progress 10 100", std::nullopt},
                    LineCase{"SpaceBefore", " progress 10 100", std::nullopt},
                    LineCase{"TextAfter", "progress 10 100 extra", std::nullopt},
                    LineCase{"TwoSpaces", "progress 10  100", std::nullopt},
                    LineCase{"Sign", "progress +10 100", std::nullopt},
                    LineCase{"UpperCase", "Progress 10 100", std::nullopt},
                    LineCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel
