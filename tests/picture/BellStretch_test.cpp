/*
 * Tests the quadratic bell resampler in three ways: its kernel at known points, agreement with a
 * slow double-precision reference, and a flat colour. The reference, axisWeights, builds
 * normalised weights for one axis without using the code under test. The main test compares every
 * output byte against the product of two such weight sets, with edge pixels repeated. Source and
 * target rows have strides longer than three bytes per pixel, so padding is exercised.
 */
#include "picture/BellStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ombrel {
namespace {

TEST(BellStretchTest, KernelIsTheQuadraticBell) {
    const struct {
        double x, value;
    } cases[] = {{0, 0.75},   {0.25, 0.6875},  {-0.25, 0.6875}, {0.5, 0.5}, {1, 0.125},
                 {-1, 0.125}, {1.25, 0.03125}, {1.5, 0},        {2, 0},     {-3, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(bellKernel(c.x), c.value) << c.x;
    }
}

// The stretch written out the slow way: every output pixel as the double sum over the bell's
// weights along both axes, in double precision, edges repeated.
std::vector<double> axisWeights(int from, int to, int i, int& first) {
    const double scale = double(to) / from;
    // When shrinking, the kernel is widened by 1 / scale so that every source pixel still
    // contributes. For 80 to 31, the scale is 0.3875 and the reach is about ±3.87 source pixels.
    const double widen = scale < 1 ? 1 / scale : 1;
    // Maps the centre of the output pixel back into source coordinates. For 37 to 80, output pixel
    // 0 lands at 0.5 / 2.162 − 0.5 ≈ −0.269.
    const double centre = (i + 0.5) / scale - 0.5;
    // The first tap can lie before pixel 0 and the last past the end. The caller clamps each
    // index, which repeats the edge pixels.
    first = int(std::ceil(centre - 1.5 * widen));
    std::vector<double> weights;
    double sum = 0;
    for (int j = first; j <= int(std::floor(centre + 1.5 * widen)); ++j) {
        const double d = std::fabs(centre - j) / widen;
        const double w = d < 0.5 ? 0.75 - d * d : d < 1.5 ? (d - 1.5) * (d - 1.5) / 2 : 0;
        weights.push_back(w);
        sum += w;
    }
    // Normalising makes the weights sum to one, so a flat area stays flat however many taps fall
    // inside the kernel.
    for (double& w : weights) {
        w /= sum;
    }
    return weights;
}

TEST(BellStretchTest, MatchesTheDirectDoubleSumWithinOneLevel) {
    const struct {
        int w, h, tw, th;
    } sizes[] = {{37, 23, 80, 50}, {80, 60, 31, 17}, {45, 30, 45, 30}, {64, 48, 100, 20}};
    std::mt19937 random(16);
    for (const auto& s : sizes) {
        // Strides of w·3 + 1 here and tw·3 + 2 below leave rows that don't end on a pixel
        // boundary.
        std::vector<std::uint8_t> in(std::size_t(s.w * 3 + 1) * s.h);
        for (auto& byte : in) {
            byte = std::uint8_t(random() % 256);
        }
        std::vector<std::uint8_t> out(std::size_t(s.tw * 3 + 2) * s.th);
        const PixelRows source{s.w, s.h, s.w * 3 + 1, in.data()};
        PixelRows target{s.tw, s.th, s.tw * 3 + 2, out.data()};
        bellStretch(source, target);
        int worst = 0;
        for (int y = 0; y < s.th; ++y) {
            int firstY = 0;
            const std::vector<double> wy = axisWeights(s.h, s.th, y, firstY);
            for (int x = 0; x < s.tw; ++x) {
                int firstX = 0;
                const std::vector<double> wx = axisWeights(s.w, s.tw, x, firstX);
                for (int c = 0; c < 3; ++c) {
                    double value = 0;
                    for (std::size_t j = 0; j < wy.size(); ++j) {
                        const int sy = std::clamp(firstY + int(j), 0, s.h - 1);
                        for (std::size_t i = 0; i < wx.size(); ++i) {
                            const int sx = std::clamp(firstX + int(i), 0, s.w - 1);
                            value += wy[j] * wx[i] * source.row(sy)[3 * sx + c];
                        }
                    }
                    const int expected = int(std::lround(std::clamp(value, 0.0, 255.0)));
                    worst = std::max(worst, std::abs(expected - target.row(y)[3 * x + c]));
                }
            }
        }
        // A difference of one level is allowed for rounding against the double-precision sum.
        EXPECT_LE(worst, 1) << s.w << "x" << s.h << " to " << s.tw << "x" << s.th;
    }
}

TEST(BellStretchTest, StretchesAFlatColourToTheSameColourAndLeavesRowPaddingAlone) {
    const int w = 7, h = 5, tw = 13, th = 9, stride = tw * 3 + 3;
    std::vector<std::uint8_t> in(std::size_t(w) * 3 * h);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        in[i] = 10;
        in[i + 1] = 200;
        in[i + 2] = 77;
    }
    // Filling with 0xEE marks the padding bytes, so any write past the tw·3 pixel bytes of a row
    // is caught.
    std::vector<std::uint8_t> out(std::size_t(stride) * th, 0xEE);
    PixelRows target{tw, th, stride, out.data()};
    bellStretch(PixelRows{w, h, w * 3, in.data()}, target);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            EXPECT_EQ(target.row(y)[3 * x], 10);
            EXPECT_EQ(target.row(y)[3 * x + 1], 200);
            EXPECT_EQ(target.row(y)[3 * x + 2], 77);
        }
        for (int pad = tw * 3; pad < stride; ++pad) {
            EXPECT_EQ(target.row(y)[pad], 0xEE);
        }
    }
}

} // namespace
} // namespace ombrel
