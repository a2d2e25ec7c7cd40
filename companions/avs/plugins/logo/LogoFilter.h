#pragma once

#include "Bitmap24.h"

#include <cstdint>

namespace ombrel::avs::plugins {

// When and how strongly the logo shows: `alpha` / 255 at full strength, from frame `start` to
// frame `end` (both included); it fades in over `fadeIn` frames after `start` and out over
// `fadeOut` frames before `end`, so that it is invisible at both ends when it fades.
struct LogoTiming {
    int alpha = 255;
    int start = 0;
    int end = 0;
    int fadeIn = 0;
    int fadeOut = 0;

    // The logo's opacity at frame n, 0 to 1.
    double opacity(int n) const;
};

// Blends `logo` onto a packed B, G, R, A picture with its top left corner at (x, y), clipped at
// the picture's edges.
void blendLogo(const Bitmap24& logo, int x, int y, double opacity, std::uint8_t* picture,
               int stride, int width, int height);

} // namespace ombrel::avs::plugins
