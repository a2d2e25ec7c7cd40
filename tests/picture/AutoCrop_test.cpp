#include "picture/AutoCrop.h"

#include <gtest/gtest.h>

#include <random>

namespace ombrel {
namespace {

// A frame with black bars of the given sizes (with a little noise in them) around a picture of
// brightness `picture` (with noise of its own).
struct Frame {
    Frame(int width, int height, CropMargins bars, int picture, unsigned seed)
        : width(width), height(height), bytes(std::size_t(width) * 3 * height) {
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool bar = x < bars.left || x >= width - bars.right || y < bars.top ||
                                 y >= height - bars.bottom;
                const int base = bar ? 4 : picture;
                for (int c = 0; c < 3; ++c) {
                    const int noise = int(random() % 17) - 8;
                    bytes[std::size_t(y * width + x) * 3 + c] =
                        std::uint8_t(std::clamp(base + noise, 0, 255));
                }
            }
        }
    }
    PixelRows rows() { return PixelRows{width, height, width * 3, bytes.data()}; }
    int width, height;
    std::vector<std::uint8_t> bytes;
};

TEST(AutoCropTest, FindsTheBarsThatEveryTellingFrameShows) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::pair<CropMargins, int>> frames; // bars, picture brightness
        CropMargins expected;
    };
    const Case cases[] = {
        {"letterbox", 160, 120, {{{0, 20, 0, 20}, 120}, {{0, 20, 0, 20}, 90}}, {0, 20, 0, 20}},
        {"pillarbox", 160, 120, {{{24, 0, 24, 0}, 140}}, {24, 0, 24, 0}},
        // A frame whose own picture reaches further out decides: no frame loses picture.
        {"smallest wins", 160, 120, {{{0, 30, 0, 30}, 120}, {{0, 22, 0, 26}, 120}}, {0, 22, 0, 26}},
        // A dark scene tells nothing and does not widen the bars.
        {"dark scene", 160, 120, {{{0, 20, 0, 20}, 10}, {{0, 20, 0, 20}, 120}}, {0, 20, 0, 20}},
        {"only dark scenes", 160, 120, {{{0, 20, 0, 20}, 10}}, {0, 0, 0, 0}},
        // Odd bars round down to even, so the margin stays in the bar.
        {"odd bars", 160, 120, {{{3, 11, 5, 7}, 120}}, {2, 10, 4, 6}},
        {"no bars", 160, 120, {{{0, 0, 0, 0}, 120}}, {0, 0, 0, 0}},
        {"bars over 150", 400, 400, {{{0, 170, 0, 170}, 120}}, {0, 150, 0, 150}},
    };
    for (const Case& c : cases) {
        AutoCrop crop;
        unsigned seed = 1;
        for (const auto& [bars, picture] : c.frames) {
            Frame frame(c.width, c.height, bars, picture, seed++);
            crop.addFrame(frame.rows());
        }
        EXPECT_EQ(crop.margins(), c.expected) << c.what;
    }
}

TEST(AutoCropTest, SamplesSpreadEvenlyAndEachOnce) {
    EXPECT_EQ(autoCropSamples(100, 10), (std::vector<int>{5, 15, 25, 35, 45, 55, 65, 75, 85, 95}));
    EXPECT_EQ(autoCropSamples(3, 10), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(autoCropSamples(0, 10).empty());
}

} // namespace
} // namespace ombrel
