/*
 * Checks YuvToRgb against libswscale's bicubic conversion with full chroma interpolation, for
 * BT.601 and BT.709 in both limited and full range. The RGB32 result must reach 50 dB PSNR over
 * the colour channels with identical alpha. The bottom-up BGR24 result must hold exactly the same
 * pixels with its rows reversed and its row padding untouched.
 */
#include "avs/frame/YuvToRgb.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::avs {
namespace {

// A 4:2:0 picture with saturated colour bars, hard diagonal chroma edges and a luma ramp: the
// pictures where chroma siting, the kernel and the edge handling show most.
struct Yuv420Picture {
    int width;
    int height;
    std::vector<std::uint8_t> y, u, v;

    // The chroma planes have half the width and half the height, so every size used here is even.
    Yuv420Picture(int w, int h)
        : width(w), height(h), y(std::size_t(w) * h), u(std::size_t(w / 2) * (h / 2)), v(u.size()) {
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                // The ramp stays within 16 to 235, the limited luma range, because the remainder
                // runs from 0 to 219.
                y[std::size_t(row) * w + x] = std::uint8_t((x * 7 + row * 3) % 220 + 16);
            }
        }
        for (int row = 0; row < h / 2; ++row) {
            for (int x = 0; x < w / 2; ++x) {
                // The bars change every three chroma columns and shift every five rows. The
                // diagonal covers three of every seven samples and overrides the bar value in V.
                const int bar = (x / 3 + row / 5) % 4;
                const bool diagonal = (x + row) % 7 < 3;
                u[std::size_t(row) * (w / 2) + x] = std::uint8_t(bar == 0   ? 16
                                                                 : bar == 1 ? 240
                                                                            : 128);
                v[std::size_t(row) * (w / 2) + x] = std::uint8_t(diagonal   ? 240
                                                                 : bar == 2 ? 16
                                                                            : 90);
            }
        }
    }

    // The image points into the vectors without copying the pixels, so the picture must outlive
    // it.
    Image image() {
        Image image;
        image.format = PixelFormat::Yuv420p;
        image.width = width;
        image.height = height;
        image.data[0] = y.data();
        image.data[1] = u.data();
        image.data[2] = v.data();
        image.linesize[0] = width;
        image.linesize[1] = width / 2;
        image.linesize[2] = width / 2;
        return image;
    }
};

// libswscale's bicubic conversion with chroma for every pixel, as the frame server made it
// before: the reference.
std::vector<std::uint8_t> swscaleRgb32(Yuv420Picture& picture, bool bt709, bool fullRange) {
    const int stride = picture.width * 4;
    // The buffer is 64 bytes longer than the rows need. psnr and the alpha check read only the
    // first width × height pixels.
    std::vector<std::uint8_t> out(std::size_t(stride) * picture.height + 64);
    SwsContext* context = sws_getContext(
        picture.width, picture.height, AV_PIX_FMT_YUV420P, picture.width, picture.height,
        AV_PIX_FMT_BGRA, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
        nullptr, nullptr, nullptr);
    // The same matrix and range are used for input and output. Brightness 0, with contrast and
    // saturation of 1 << 16 (1.0 in libswscale's 16.16 fixed point), leaves the colours
    // unadjusted.
    const int* coefficients = sws_getCoefficients(bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(context, coefficients, fullRange, coefficients, fullRange, 0, 1 << 16,
                             1 << 16);
    const Image source = picture.image();
    std::uint8_t* target[4] = {out.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {stride, 0, 0, 0};
    sws_scale(context, source.data, source.linesize, 0, picture.height, target, targetStride);
    sws_freeContext(context);
    return out;
}

// Only the first three bytes of each four-byte pixel count, and identical pictures give 99 instead
// of a division by zero. A mean squared error of 1 gives 10·log10(65025) ≈ 48.1 dB, so the 50 dB
// bar needs an error below about 0.65.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int pixels) {
    double squares = 0;
    for (int i = 0; i < pixels; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            const double d =
                double(a[std::size_t(i) * 4 + channel]) - b[std::size_t(i) * 4 + channel];
            squares += d * d;
        }
    }
    return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (squares / (pixels * 3.0)));
}

TEST(YuvToRgb, MatchesLibswscalesBicubicFullChromaConversionForEachMatrixAndLayout) {
    const struct {
        bool bt709;
        bool fullRange;
    } matrices[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    YuvToRgb converter;
    // At 50 × 38 there are 25 chroma columns, an odd count, and 2 × 2 has a single chroma sample.
    for (const auto& [width, height] : {std::pair{50, 38}, std::pair{176, 144}, std::pair{2, 2}}) {
        Yuv420Picture picture(width, height);
        for (const auto& m : matrices) {
            const std::string name = std::to_string(width) + "x" + std::to_string(height) +
                                     (m.bt709 ? " BT.709" : " BT.601") +
                                     (m.fullRange ? " full" : " limited");
            const std::vector<std::uint8_t> reference = swscaleRgb32(picture, m.bt709, m.fullRange);

            // The buffer is filled with 7 so that bytes the converter skips stand out.
            std::vector<std::uint8_t> rgb32(reference.size(), 7);
            Image target;
            target.format = PixelFormat::Rgb32;
            target.width = width;
            target.height = height;
            target.data[0] = rgb32.data();
            target.linesize[0] = width * 4;
            converter.convert(picture.image(), target, m.bt709, m.fullRange);
            EXPECT_GE(psnr(rgb32, reference, width * height), 50.0) << name;
            for (int i = 0; i < width * height; ++i) {
                ASSERT_EQ(rgb32[std::size_t(i) * 4 + 3], reference[std::size_t(i) * 4 + 3])
                    << name << ", alpha of pixel " << i;
            }

            // Bottom-up BGR24 rows padded to four bytes: the same pixels, the rows reversed.
            const int rowSize = (width * 3 + 3) / 4 * 4;
            std::vector<std::uint8_t> bgr24(std::size_t(rowSize) * height, 7);
            Image bottomUp;
            bottomUp.format = PixelFormat::Bgr24BottomUp;
            bottomUp.width = width;
            bottomUp.height = height;
            // The first image row goes at the last row of the buffer, and the negative stride
            // walks upward, so the buffer ends up bottom-up.
            bottomUp.data[0] = bgr24.data() + std::size_t(rowSize) * (height - 1);
            bottomUp.linesize[0] = -rowSize;
            converter.convert(picture.image(), bottomUp, m.bt709, m.fullRange);
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    for (int channel = 0; channel < 3; ++channel) {
                        ASSERT_EQ(bgr24[std::size_t(height - 1 - row) * rowSize + x * 3 + channel],
                                  rgb32[(std::size_t(row) * width + x) * 4 + channel])
                            << name << ", pixel " << x << "," << row;
                    }
                }
                // The padding bytes must keep their fill of 7.
                for (int pad = width * 3; pad < rowSize; ++pad) {
                    ASSERT_EQ(bgr24[std::size_t(row) * rowSize + pad], 7) << name;
                }
            }
        }
    }
}

} // namespace
} // namespace ombrel::avs
