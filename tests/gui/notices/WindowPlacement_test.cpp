#include "gui/notices/WindowPlacement.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct PlacementCase {
    QRect area;
    QSize frame;
    QPoint corner;
    QPoint middle;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.area.width() << 'x' << c.area.height() << '+' << c.area.x() << '+' << c.area.y();
}

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsTheFrameInTheCornerOrTheMiddleOfTheArea) {
    EXPECT_EQ(bottomRightPosition(GetParam().area, GetParam().frame), GetParam().corner);
    EXPECT_EQ(centredPosition(GetParam().area, GetParam().frame), GetParam().middle);
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, Placement,
    testing::Values(
        // A full-HD screen with a panel at the bottom.
        PlacementCase{QRect(0, 0, 1920, 1040), QSize(326, 204), QPoint(1589, 836),
                      QPoint(797, 418)},
        // A panel at the top or on the left moves the work area's corner, not its far edges.
        PlacementCase{QRect(0, 32, 1920, 1048), QSize(332, 230), QPoint(1583, 850),
                      QPoint(794, 441)},
        PlacementCase{QRect(64, 0, 1856, 1080), QSize(418, 87), QPoint(1497, 993),
                      QPoint(783, 496)},
        // A second screen to the right of the first.
        PlacementCase{QRect(1920, 0, 1280, 1024), QSize(326, 204), QPoint(2869, 820),
                      QPoint(2397, 410)}));

} // namespace
} // namespace ombrel
