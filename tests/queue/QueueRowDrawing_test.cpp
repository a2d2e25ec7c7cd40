#include "queue/QueueRowDrawing.h"

#include <gtest/gtest.h>

namespace ombrel::queue_drawing {
namespace {

struct OffsetCase {
    Column column;
    int rowWidth;
    int textWidth;
    int offset;
};

class TextOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(TextOffset, CentresAndStartsWideNamesAtTheLeft) {
    const OffsetCase& c = GetParam();
    EXPECT_EQ(textOffset(c.column, c.rowWidth, c.textWidth), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextOffset,
    testing::Values(
        // (300 - 100 - 1) / 2 = 99.5: halves go to the even neighbour.
        OffsetCase{Column::JobName, 300, 100, 100},
        // 98.5 -> 98, 97.5 -> 98: both halves land on the even 98.
        OffsetCase{Column::JobName, 300, 102, 98}, OffsetCase{Column::JobName, 298, 102, 98},
        OffsetCase{Column::JobName, 301, 100, 100}, OffsetCase{Column::Status, 101, 40, 30},
        // The 220-pixel rule holds in the job list only.
        OffsetCase{Column::JobName, 400, 219, 90}, OffsetCase{Column::JobName, 400, 220, 0},
        OffsetCase{Column::JobName, 400, 300, 0}, OffsetCase{Column::Status, 400, 220, 90},
        OffsetCase{Column::Status, 400, 300, 50},
        // A status wider than its column starts left of the row.
        OffsetCase{Column::Status, 100, 120, -10}, OffsetCase{Column::Status, 100, 122, -12},
        OffsetCase{Column::Status, 100, 124, -12}));

} // namespace
} // namespace ombrel::queue_drawing
