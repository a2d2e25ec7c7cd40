/*
 * Checks LogoTiming::opacity frame by frame and blendLogo's clipping and blending on a small
 * hand-made picture, with no frame server involved.
 */
#include "LogoFilter.h"

#include <gtest/gtest.h>

namespace ombrel::avs::plugins {
namespace {

TEST(LogoTiming, FadesInAfterTheStartAndOutBeforeTheEnd) {
    // Read from the cases, the five values act as peak alpha out of 255, first frame, last frame,
    // fade-in length and fade-out length. Frame 110 is (110-100)/20 = 0.5 in, frame 325 is
    // (350-325)/50 = 0.5 out, and frame 349 is 1/50 = 0.02. Frames 100 and 350 themselves are 0.
    const LogoTiming timing{255, 100, 350, 20, 50};
    const struct {
        int frame;
        double opacity;
    } cases[] = {
        {99, 0},  {100, 0},   {110, 0.5},  {120, 1}, {200, 1},
        {300, 1}, {325, 0.5}, {349, 0.02}, {350, 0}, {351, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(timing.opacity(c.frame), c.opacity, 1e-9) << c.frame;
    }
    // With no fades the opacity is 125/255 from the first to the last frame inclusive, and 0 one
    // frame after.
    const LogoTiming noFades{125, 0, 250, 0, 0};
    EXPECT_NEAR(noFades.opacity(0), 125.0 / 255, 1e-9);
    EXPECT_NEAR(noFades.opacity(250), 125.0 / 255, 1e-9);
    EXPECT_EQ(noFades.opacity(251), 0);
}

TEST(LogoTiming, BlendsOnlyWhereTheLogoMeetsThePicture) {
    Bitmap24 logo;
    logo.width = 3;
    logo.height = 2;
    logo.pixels.assign(3 * 2 * 3, 200);
    // The picture has 4 bytes per pixel and a 16-byte row, and only 3 of its 4 rows are passed to
    // blendLogo. The logo has 3 bytes per pixel.
    std::vector<std::uint8_t> picture(4 * 4 * 3, 0);
    // A 4x3 picture; the logo hangs over its right and bottom edges.
    blendLogo(logo, 2, 2, 1.0, picture.data(), 16, 4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool covered = x >= 2 && y >= 2;
            EXPECT_EQ(picture[y * 16 + x * 4], covered ? 200 : 0) << x << "," << y;
            EXPECT_EQ(picture[y * 16 + x * 4 + 3], 0) << "the fourth byte stays";
        }
    }
    // At -2,-1 only the logo's last pixel lands, at 0,0. Half opacity gives 0 + 0.5 x (200 - 0) =
    // 100 there, and pixels 1,0 and 0,1 stay 0.
    blendLogo(logo, -2, -1, 0.5, picture.data(), 16, 4, 3);
    EXPECT_EQ(picture[0], 100);
    EXPECT_EQ(picture[4], 0);
    EXPECT_EQ(picture[16], 0);
}

} // namespace
} // namespace ombrel::avs::plugins
