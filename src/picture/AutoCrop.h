#pragma once

#include "picture/BellStretch.h"
#include "picture/CropArrows.h"

#include <optional>

namespace ombrel {

// Finds black bars from frames sampled across a clip. Each frame tells how many rows and columns
// at each edge are dark (their mean luma at most the threshold); a frame with no bright row or
// column at all (a dark scene) tells nothing. The margins are the smallest bars that every
// telling frame shows, so no sampled frame loses picture, rounded down to even, at most 150,
// and never so large that less than 16 pixels stay.
class AutoCrop {
public:
    // Mean luma (0..255, from B, G, R) at or below which a row or column counts as black bar.
    static constexpr int kDarkLuma = 32;

    void addFrame(const PixelRows& frame);
    // The margins found; all 0 when no frame told anything.
    CropMargins margins() const;
    int framesTold() const { return told_; }

private:
    std::optional<CropMargins> smallest_;
    int told_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// The frame numbers sampled from a clip of `frameCount` frames: `samples` spread evenly, away
// from the very first and last frames (fades), each once.
std::vector<int> autoCropSamples(int frameCount, int samples = 10);

} // namespace ombrel
