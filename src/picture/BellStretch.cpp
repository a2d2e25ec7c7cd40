/*
 * Resamples a 3-byte-a-pixel image with a quadratic bell kernel in two separable passes.
 * bellContributions works out, for each output sample along one axis, the run of source indices
 * and their normalised weights. bellStretch builds these for both axes and filters each source row
 * across into a float buffer of the target's width and the source's height. It then filters that
 * buffer down and rounds to bytes once. Source indices are clamped, so samples beyond the border
 * repeat the edge pixel.
 */
#include "picture/BellStretch.h"

#include <algorithm>
#include <cmath>

namespace ombrel {

// The pieces meet smoothly: both branches give 0.5 at 0.5, and the outer one falls to 0 at 1.5.
double bellKernel(double x) {
    x = std::fabs(x);
    if (x < 0.5) {
        return 0.75 - x * x;
    }
    if (x < 1.5) {
        const double t = x - 1.5;
        return t * t / 2;
    }
    return 0;
}

std::vector<Contributions> bellContributions(int from, int to) {
    std::vector<Contributions> all(static_cast<std::size_t>(std::max(to, 0)));
    if (from <= 0 || to <= 0) {
        return all;
    }
    // Shrinking 4 samples to 2 gives a scale of 0.5, a widen of 2 and a support of 3 source
    // samples.
    const double scale = double(to) / double(from);
    const double widen = scale < 1 ? 1 / scale : 1;
    const double support = kBellSupport * widen;
    for (int i = 0; i < to; ++i) {
        // This maps the centre of output sample i to source coordinates: with 4 to 2, output 0
        // lands on 0.5, between source samples 0 and 1.
        const double centre = (i + 0.5) / scale - 0.5;
        // With a centre of 0.5 and a support of 3, the run goes from ceil(−2.5) = −2 to floor(3.5)
        // = 3: six taps, and the negative ones are clamped to the edge later.
        const int left = int(std::ceil(centre - support));
        const int right = int(std::floor(centre + support));
        Contributions& c = all[std::size_t(i)];
        c.first = left;
        double sum = 0;
        for (int j = left; j <= right; ++j) {
            // Dividing the distance by widen stretches the kernel over more source samples when
            // shrinking; when enlarging, widen is 1 and the kernel is used as is.
            const double weight = bellKernel((centre - j) / widen);
            c.weights.push_back(weight);
            sum += weight;
        }
        // Normalising makes the weights add up to 1, so a flat area keeps its value; a zero sum
        // leaves the weights unchanged.
        if (sum > 0) {
            for (double& weight : c.weights) {
                weight /= sum;
            }
        }
    }
    return all;
}

namespace {

std::uint8_t toByte(float value) {
    // The value is rounded to the nearest integer, then held to 0..255 before the narrowing cast.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

void bellStretch(const PixelRows& source, PixelRows& target) {
    // If either image is empty, nothing is written to the target.
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) {
        return;
    }
    const std::vector<Contributions> across = bellContributions(source.width, target.width);
    const std::vector<Contributions> down = bellContributions(source.height, target.height);

    // Rows first, into a floating-point picture of the target's width and the source's height,
    // so the second pass rounds only once.
    const std::size_t rowFloats = std::size_t(target.width) * 3;
    // This buffer holds target.width × 3 floats for every source row, so the first pass keeps its
    // full precision.
    std::vector<float> middle(rowFloats * std::size_t(source.height));
    std::vector<int> columns;
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.row(y);
        float* out = middle.data() + rowFloats * std::size_t(y);
        for (int x = 0; x < target.width; ++x) {
            const Contributions& c = across[std::size_t(x)];
            float b = 0, g = 0, r = 0;
            for (std::size_t k = 0; k < c.weights.size(); ++k) {
                // The clamped source index, times 3, is the byte offset of that pixel within the
                // row.
                const int from = std::clamp(c.first + int(k), 0, source.width - 1) * 3;
                const float w = float(c.weights[k]);
                b += w * in[from];
                g += w * in[from + 1];
                r += w * in[from + 2];
            }
            out[3 * x] = b;
            out[3 * x + 1] = g;
            out[3 * x + 2] = r;
        }
    }
    std::vector<float> sum(rowFloats);
    for (int y = 0; y < target.height; ++y) {
        const Contributions& c = down[std::size_t(y)];
        // A single row of sums is reused for every output row, so it must be cleared first.
        std::fill(sum.begin(), sum.end(), 0.f);
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const int from = std::clamp(c.first + int(k), 0, source.height - 1);
            const float w = float(c.weights[k]);
            const float* in = middle.data() + rowFloats * std::size_t(from);
            for (std::size_t i = 0; i < rowFloats; ++i) {
                sum[i] += w * in[i];
            }
        }
        std::uint8_t* out = target.row(y);
        for (std::size_t i = 0; i < rowFloats; ++i) {
            // Exactly width × 3 bytes are written per row; any padding up to the stride is left
            // alone.
            out[i] = toByte(sum[i]);
        }
    }
}

} // namespace ombrel
