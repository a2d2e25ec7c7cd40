/*
 * Table tests for the crop and resize arrow buttons and for the aspect ratio label. A press is a
 * pure function of the current values. It returns the new values, or nullopt when the press is to
 * be ignored. Crop margins move by two within 0 to 150 and must leave 16 pixels of picture. Resize
 * fields step within fixed width and height limits, and can keep the ratio by deriving the other
 * field.
 */
#include "picture/CropArrows.h"
#include "picture/ResizeArrows.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The picture left is the frame size minus both margins. In a 300-wide frame, 300 − 150 − 134 = 16
// is allowed, but one more step to 136 would leave 14 and is refused.
TEST(CropArrowsTest, MovesAMarginByTwoWithinItsLimitsAndKeepsSixteenPixelsOfPicture) {
    struct Case {
        const char* what;
        CropMargins from;
        CropSide side;
        bool up;
        int frameWidth, frameHeight;
        std::optional<CropMargins> to;
    };
    const Case cases[] = {
        {"left up", {0, 0, 0, 0}, CropSide::Left, true, 640, 480, CropMargins{2, 0, 0, 0}},
        {"top down", {0, 6, 0, 0}, CropSide::Top, false, 640, 480, CropMargins{0, 4, 0, 0}},
        {"right up", {0, 0, 10, 0}, CropSide::Right, true, 640, 480, CropMargins{0, 0, 12, 0}},
        {"bottom down", {0, 0, 0, 2}, CropSide::Bottom, false, 640, 480, CropMargins{}},
        {"up at 150", {150, 0, 0, 0}, CropSide::Left, true, 640, 480, std::nullopt},
        {"down at 0", {0, 0, 0, 0}, CropSide::Bottom, false, 640, 480, std::nullopt},
        {"148 to 150", {0, 148, 0, 0}, CropSide::Top, true, 640, 480, CropMargins{0, 150, 0, 0}},
        // 300 wide: 150 + 134 leaves 16, one more step would leave 14.
        {"leaves 16",
         {150, 0, 132, 0},
         CropSide::Right,
         true,
         300,
         480,
         CropMargins{150, 0, 134, 0}},
        {"would leave 14", {150, 0, 134, 0}, CropSide::Right, true, 300, 480, std::nullopt},
        {"height would leave 14", {0, 150, 0, 134}, CropSide::Top, true, 640, 300, std::nullopt},
        // Giving picture back is always allowed, even from a crop too deep for this frame.
        {"down from too deep",
         {150, 0, 150, 0},
         CropSide::Left,
         false,
         300,
         480,
         CropMargins{148, 0, 150, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressCropArrow(c.from, c.side, c.up, c.frameWidth, c.frameHeight), c.to)
            << c.what;
    }
}

// The default locale is saved and restored so that other tests keep their own formatting. A zero
// height yields the prefix alone.
TEST(CropArrowsTest, AspectRatioLabelUsesTheLocaleSeparatorAndTheGivenDecimals) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    // 720 / 576 = 1.25, written with a German decimal comma.
    EXPECT_EQ(aspectRatioText(720, 576, 2), QStringLiteral("AR: 1,25"));
    EXPECT_EQ(aspectRatioText(720, 396, 3), QStringLiteral("AR: 1,818"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(aspectRatioText(630, 480, 2), QStringLiteral("AR: 1.31"));
    EXPECT_EQ(aspectRatioText(640, 0, 2), QStringLiteral("AR: "));
    QLocale::setDefault(before);
}

TEST(ResizeArrowsTest, FollowsTheArrowTableWithAndWithoutKeepRatio) {
    struct Case {
        const char* what;
        ResizeFields from;
        ResizeField field;
        bool up;
        bool keepRatio;
        double ratio;
        std::optional<ResizeFields> to;
    };
    const ResizeField W = ResizeField::Width;
    const ResizeField H = ResizeField::Height;
    // Odd values move further up than even ones: 639 goes up to 644 and 638 to 640, while both go
    // down to 636. Widths stop at 720 going up and 272 going down. Heights stop at 656 and 110. A
    // width above the range, such as 1280, may still move down.
    const Case cases[] = {
        {"keep ratio, width down", {720, 576}, W, false, true, 1.25, ResizeFields{716, 572}},
        {"keep ratio, height down", {720, 576}, H, false, true, 1.25, ResizeFields{716, 574}},
        {"638 up", {638, 400}, W, true, false, 1.25, ResizeFields{640, 400}},
        {"638 down", {638, 400}, W, false, false, 1.25, ResizeFields{636, 400}},
        {"639 up", {639, 400}, W, true, false, 1.25, ResizeFields{644, 400}},
        {"639 down", {639, 400}, W, false, false, 1.25, ResizeFields{636, 400}},
        {"481 up", {640, 481}, H, true, false, 1.25, ResizeFields{640, 484}},
        {"481 down", {640, 481}, H, false, false, 1.25, ResizeFields{640, 480}},
        {"width at 720", {720, 400}, W, true, false, 1.25, std::nullopt},
        {"width at 272", {272, 400}, W, false, false, 1.25, std::nullopt},
        {"height at 656", {640, 656}, H, true, false, 1.25, std::nullopt},
        {"height at 110", {640, 110}, H, false, false, 1.25, std::nullopt},
        {"1280 down", {1280, 720}, W, false, false, 16.0 / 9, ResizeFields{1276, 720}},
        {"1280 up", {1280, 720}, W, true, false, 16.0 / 9, std::nullopt},
        {"keep ratio, height field at 656", {640, 656}, W, true, true, 1.0, std::nullopt},
        {"keep ratio, height field at 110", {640, 110}, W, false, true, 1.0, std::nullopt},
        {"keep ratio, width field at 720", {720, 400}, H, true, true, 1.0, std::nullopt},
        {"keep ratio, width field at 272", {272, 400}, H, false, true, 1.0, std::nullopt},
        // The computed side leaving its range ignores the press as a whole.
        {"keep ratio, computed height too large", {700, 600}, W, true, true, 1.0, std::nullopt},
        {"keep ratio, computed width too small", {300, 120}, H, false, true, 2.2, std::nullopt},
        {"keep ratio, computed width too large", {700, 400}, H, true, true, 1.8, std::nullopt},
        {"keep ratio, computed height too small", {300, 120}, W, false, true, 2.8, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressResizeArrow(c.from, c.field, c.up, c.keepRatio, c.ratio), c.to) << c.what;
    }
}

} // namespace
} // namespace ombrel
