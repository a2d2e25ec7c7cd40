/*
 * Computes the logo's strength for a frame from its timing and mixes the bitmap into an RGB32
 * picture with that strength as an 8-bit weight.
 */
#include "LogoFilter.h"

#include <algorithm>
#include <cmath>

namespace ombrel::avs::plugins {

double LogoTiming::opacity(int n) const {
    if (n < start || n > end) {
        return 0;
    }
    double strength = 1;
    if (fadeIn > 0) {
        // With start 100 and fadeIn 20, frame 110 gives 0.5; the smaller of the fade-in and
        // fade-out ratios wins.
        strength = std::min(strength, static_cast<double>(n - start) / fadeIn);
    }
    if (fadeOut > 0) {
        strength = std::min(strength, static_cast<double>(end - n) / fadeOut);
    }
    return std::clamp(alpha / 255.0, 0.0, 1.0) * std::clamp(strength, 0.0, 1.0);
}

void blendLogo(const Bitmap24& logo, int x, int y, double opacity, std::uint8_t* picture,
               int stride, int width, int height) {
    // Opacity 0.5 gives weight 128: target 200 and source 100 mix to (200·128 + 100·128 + 128) >>
    // 8 = 150.
    const int weight = static_cast<int>(std::lround(opacity * 256));
    if (weight <= 0) {
        return;
    }
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min<long long>(static_cast<long long>(x) + logo.width, width);
    const int bottom = std::min<long long>(static_cast<long long>(y) + logo.height, height);
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* source =
            logo.pixels.data() + (static_cast<std::size_t>(row - y) * logo.width + (left - x)) * 3;
        std::uint8_t* target = picture + static_cast<std::ptrdiff_t>(row) * stride + left * 4;
        for (int column = left; column < right; ++column, source += 3, target += 4) {
            // Only B, G and R are mixed; the fourth byte of each target pixel is left as it was.
            for (int channel = 0; channel < 3; ++channel) {
                target[channel] = static_cast<std::uint8_t>(
                    (target[channel] * (256 - weight) + source[channel] * weight + 128) >> 8);
            }
        }
    }
}

} // namespace ombrel::avs::plugins
