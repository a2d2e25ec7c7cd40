/*
 * Checks two geometry helpers using case tables. The first turns an angle, given counter-clockwise
 * in degrees, into a clockwise quarter turn. The second gives the size a picture is shown at,
 * after its width is stretched by the sample aspect ratio and the rotation is applied. Each row is
 * checked on its own, and its inputs go into the failure message.
 */
#include "media/VideoGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ombrel::media {
namespace {

// The cases show the angle folded into one turn and rounded to the nearest quarter. 44
// counter-clockwise is 316 clockwise and gives 0, while −46 gives 90. NaN and infinity give 0.
TEST(VideoGeometry, TurnsFfmpegsCounterClockwiseAngleIntoClockwiseQuarterTurns) {
    const struct {
        double counterClockwise;
        int clockwise;
    } cases[] = {
        {0, 0},      {-0.0, 0}, {-90, 90},   {90, 270}, {180, 180},
        {-180, 180}, {270, 90}, {-270, 270}, {360, 0},  {-450, 90},
        {-89.6, 90}, {44, 0},   {-46, 90},   {NAN, 0},  {INFINITY, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockwiseRotation(c.counterClockwise), c.clockwise) << c.counterClockwise;
    }
}

// At 64:45, 720 × 576 is shown as 720 × 64 / 45 = 1024 wide. A rotation of 90 or 270 swaps the
// sides after the stretch. A zero or negative part of the aspect keeps samples square.
TEST(VideoGeometry, StretchesTheWidthByTheSampleAspectThenTurns) {
    const struct {
        int width, height, aspectNum, aspectDen, rotation;
        PictureSize shown;
    } cases[] = {
        {720, 576, 64, 45, 0, {1024, 576}},  // PAL 16:9
        {720, 576, 16, 15, 0, {768, 576}},   // PAL 4:3
        {720, 480, 32, 27, 0, {853, 480}},   // NTSC 16:9, 853.3 rounded
        {1440, 1080, 4, 3, 0, {1920, 1080}}, // HDV
        {1280, 720, 1, 1, 90, {720, 1280}},  // a phone held upright
        {1280, 720, 1, 1, 270, {720, 1280}}, {1280, 720, 1, 1, 180, {1280, 720}},
        {720, 576, 64, 45, 90, {576, 1024}}, // stretched, then turned
        {640, 480, 0, 1, 0, {640, 480}},     // unknown aspect: square samples
        {640, 480, 1, 0, 0, {640, 480}},     {640, 480, -4, 3, 0, {640, 480}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displaySize(c.width, c.height, c.aspectNum, c.aspectDen, c.rotation), c.shown)
            << c.width << "x" << c.height << " " << c.aspectNum << ":" << c.aspectDen << " "
            << c.rotation;
    }
}

} // namespace
} // namespace ombrel::media
