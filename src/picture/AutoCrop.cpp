/*
 * Finds black-bar margins over sampled frames. addFrame sums each row's luma and counts the dark
 * rows from the top and the bottom. It then sums each column over the rows between those bars
 * only, and counts the dark columns from each side. For every edge it keeps the smallest count
 * seen over all frames that told anything. margins() turns that running minimum into even, capped
 * margins, and autoCropSamples picks the frame numbers to feed in.
 */
#include "picture/AutoCrop.h"

#include <algorithm>

namespace ombrel {

namespace {

// Luma times 256 of B, G, R bytes (BT.601 weights).
int luma256(const std::uint8_t* bgr) {
    // The weights add up to 256, so white (255, 255, 255) gives 65280, which is 255 × 256;
    // comparing sums against kDarkLuma × 256 × count then needs no division.
    return 29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2];
}

int evenDown(int value) {
    // Counts are never negative, so integer division rounds down: 7 becomes 6.
    return value / 2 * 2;
}

} // namespace

void AutoCrop::addFrame(const PixelRows& frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        return;
    }
    width_ = frame.width;
    height_ = frame.height;
    std::vector<long> rowSums(std::size_t(frame.height), 0);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.row(y);
        for (int x = 0; x < frame.width; ++x) {
            rowSums[std::size_t(y)] += luma256(row + 3 * x);
        }
    }
    const auto dark = [](long sum, int count) { return sum <= long(kDarkLuma) * 256 * count; };
    const auto leading = [&](const std::vector<long>& sums, int count, bool fromEnd) {
        const int size = int(sums.size());
        int n = 0;
        // Counting stops at the first bright line, so a dark line inside the picture is not
        // counted.
        while (n < size && dark(sums[std::size_t(fromEnd ? size - 1 - n : n)], count)) {
            ++n;
        }
        return n;
    };
    const int top = leading(rowSums, frame.width, false);
    // An all-dark frame leaves width_ and height_ updated, but it neither counts in told_ nor
    // changes the minimum.
    if (top == frame.height) {
        return; // a dark scene shows no edge of the picture
    }
    const int bottom = leading(rowSums, frame.width, true);
    // Columns are judged between the horizontal bars only, or a deep letterbox would make every
    // column look dark.
    const int rows = frame.height - top - bottom;
    std::vector<long> columnSums(std::size_t(frame.width), 0);
    for (int y = top; y < top + rows; ++y) {
        const std::uint8_t* row = frame.row(y);
        for (int x = 0; x < frame.width; ++x) {
            columnSums[std::size_t(x)] += luma256(row + 3 * x);
        }
    }
    // At least one row is bright here, so top + bottom is less than the height and rows is at
    // least 1; the column threshold therefore never uses a count of 0.
    const CropMargins found{leading(columnSums, rows, false), top, leading(columnSums, rows, true),
                            bottom};
    ++told_;
    if (!smallest_) {
        smallest_ = found;
        return;
    }
    smallest_->left = std::min(smallest_->left, found.left);
    smallest_->top = std::min(smallest_->top, found.top);
    smallest_->right = std::min(smallest_->right, found.right);
    smallest_->bottom = std::min(smallest_->bottom, found.bottom);
}

CropMargins AutoCrop::margins() const {
    if (!smallest_) {
        return {};
    }
    // A bar of 7 becomes 6, and a bar of 200 is cut to kCropMaximum.
    const auto margin = [](int bar) { return std::min(evenDown(bar), kCropMaximum); };
    CropMargins result{margin(smallest_->left), margin(smallest_->top), margin(smallest_->right),
                       margin(smallest_->bottom)};
    // Bars that would leave too little picture are not bars of a letterbox: keep the picture.
    if (width_ - result.left - result.right < kLeastPicture) {
        result.left = result.right = 0;
    }
    if (height_ - result.top - result.bottom < kLeastPicture) {
        result.top = result.bottom = 0;
    }
    return result;
}

std::vector<int> autoCropSamples(int frameCount, int samples) {
    std::vector<int> frames;
    if (frameCount <= 0 || samples <= 0) {
        return frames;
    }
    for (int i = 0; i < samples; ++i) {
        // Sample i sits in the middle of the i-th of `samples` equal slices. For example, 100
        // frames and 10 samples give frames 5, 15, …, 95, and 3 frames with 10 samples give only
        // 0, 1 and 2.
        const int frame = int((long(2 * i + 1) * frameCount) / (2L * samples));
        // Frame numbers never decrease as i grows, so comparing with the last one pushed is enough
        // to drop every repeat.
        if (frames.empty() || frames.back() != frame) {
            frames.push_back(std::min(frame, frameCount - 1));
        }
    }
    return frames;
}

} // namespace ombrel
