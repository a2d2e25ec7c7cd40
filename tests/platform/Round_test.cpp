/*
 * Checks roundHalfEven: it rounds to the nearest 64-bit integer, sends exact halves to the even
 * neighbour, and gives an empty result for values that are not finite or do not fit. A value such
 * as 1e15 + 0.5 is exactly representable, so it is a true tie and goes to the even 1e15.
 */
#include "platform/Round.h"

#include <gtest/gtest.h>
#include <limits>

namespace ombrel {
namespace {

TEST(Round, GoesToTheNearestIntegerAndHalvesToTheEvenNeighbour) {
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e15 + 0.5, 1000000000000000},
        {7.0, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
    }
}

// 9.2e18 still fits below the largest 64-bit integer of about 9.22e18, while ±1e19 does not.
TEST(Round, RefusesWhatIsNotAFiniteNumberIn64Bits) {
    EXPECT_FALSE(roundHalfEven(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(roundHalfEven(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(roundHalfEven(1e19));
    EXPECT_FALSE(roundHalfEven(-1e19));
    EXPECT_TRUE(roundHalfEven(9.2e18));
}

} // namespace
} // namespace ombrel
