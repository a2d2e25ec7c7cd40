#pragma once

#include <cstdint>
#include <vector>

namespace ombrel {

// The quadratic bell with a support of 1.5: 0.75 − x² below 0.5, (|x| − 1.5)² / 2 below 1.5,
// 0 beyond.
double bellKernel(double x);
inline constexpr double kBellSupport = 1.5;

// One output sample's sources along one axis: the first source index and a weight for each of
// the sources that follow it. The weights add up to 1; sources beyond the edges are the edge
// sample repeated.
struct Contributions {
    int first = 0;
    std::vector<double> weights;
};

// The contributions of each of `to` samples stretched from `from` samples. When shrinking, the
// kernel is widened by from / to so that every source sample counts.
std::vector<Contributions> bellContributions(int from, int to);

// An image of 3 bytes a pixel (the channel order does not matter), `stride` bytes a row.
struct PixelRows {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint8_t* pixels = nullptr;
    const std::uint8_t* row(int y) const { return pixels + static_cast<long>(y) * stride; }
    std::uint8_t* row(int y) { return pixels + static_cast<long>(y) * stride; }
};

// The two-pass filtered stretch with the bell: rows first, then columns, on one thread. The
// target's size is the size stretched to.
void bellStretch(const PixelRows& source, PixelRows& target);

} // namespace ombrel
