#include "avs/frame/YuvToRgb.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ombrel::avs {

namespace {

// Doubling a centre-sited plane puts every output sample a quarter of a source sample from its
// nearest one: the bicubic kernel (B = 0, C = 0.6) at distances 1.75, 0.75, 0.25 and 1.25 is then
// -9, 77, 279 and -27 320ths, which sum to one exactly, so the filter is plain integer sums.
constexpr int kFar = -9;
constexpr int kNear = 77;
constexpr int kNearest = 279;
constexpr int kOpposite = -27;
constexpr int kScale = 320;

// The four source positions and weights of output position `at` (0 ... 2 * count - 1) on a plane
// of `count` samples, the edges repeated.
struct Taps {
    int index[4];
    int weight[4];
};

Taps tapsFor(int at, int count) {
    const int centre = at / 2;
    Taps taps{};
    const int first = at % 2 == 0 ? centre - 2 : centre - 1;
    const int even[4] = {kFar, kNear, kNearest, kOpposite};
    const int odd[4] = {kOpposite, kNearest, kNear, kFar};
    for (int k = 0; k < 4; ++k) {
        taps.index[k] = std::clamp(first + k, 0, count - 1);
        taps.weight[k] = at % 2 == 0 ? even[k] : odd[k];
    }
    return taps;
}

struct Matrix {
    float luma;
    float lumaOffset;
    float redFromV;
    float greenFromU;
    float greenFromV;
    float blueFromU;
};

Matrix matrixFor(bool bt709, bool fullRange) {
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const double lumaScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    Matrix m{};
    m.luma = float(lumaScale);
    m.lumaOffset = fullRange ? 0.0f : 16.0f;
    m.redFromV = float(2 * (1 - kr) * chromaScale);
    m.greenFromU = float(-2 * (1 - kb) * kb / kg * chromaScale);
    m.greenFromV = float(-2 * (1 - kr) * kr / kg * chromaScale);
    m.blueFromU = float(2 * (1 - kb) * chromaScale);
    return m;
}

// libswscale's converter lets a value past 511 wrap around to black (its fixed-point sum
// overflows); the same happens here so that both give the same picture.
inline std::uint32_t toByte(float value) {
    int rounded = static_cast<int>(value + 0.5f);
    rounded = rounded > 511 ? 0 : rounded;
    rounded = rounded < 0 ? 0 : rounded;
    rounded = rounded > 255 ? 255 : rounded;
    return static_cast<std::uint32_t>(rounded);
}

} // namespace

bool YuvToRgb::converts(PixelFormat source, PixelFormat target) {
    return source == PixelFormat::Yuv420p &&
           (target == PixelFormat::Rgb32 || target == PixelFormat::Bgr24BottomUp);
}

// Built twice, the processor picking at load time: for the plain x86-64 instruction set (no
// vector multiply of 32-bit integers) the compiler leaves much of this scalar, and the AVX2 build
// converts about 1.6 times as fast. Clang (14, which builds the fuzz targets) names the dispatcher
// of a cloned member so that calls from other files never find it: there it is built once.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void YuvToRgb::convert(const Image& source, const Image& target, bool bt709, bool fullRange) {
    const int width = source.width;
    const int height = source.height;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const int step = target.format == PixelFormat::Rgb32 ? 4 : 3;
    const Matrix m = matrixFor(bt709, fullRange);
    const float chromaUnit = 1.0f / float(kScale * kScale);
    const float lumaScale = m.luma, lumaOffset = m.lumaOffset, redFromV = m.redFromV,
                greenFromU = m.greenFromU, greenFromV = m.greenFromV, blueFromU = m.blueFromU;

    // The chroma planes doubled horizontally first (in 320ths), each value capped just below 256
    // as libswscale's 15-bit intermediate caps it, then each output row filtered vertically from
    // them. Plain loops over arrays, which the compiler turns into vector code.
    const std::size_t doubledWidth = static_cast<std::size_t>(chromaWidth) * 2;
    doubledU_.resize(doubledWidth * chromaHeight);
    doubledV_.resize(doubledWidth * chromaHeight);
    padded_.resize(static_cast<std::size_t>(chromaWidth) + 4);
    constexpr int kCap = 256 * kScale - 1;
    for (int plane = 1; plane <= 2; ++plane) {
        std::vector<int>& doubled = plane == 1 ? doubledU_ : doubledV_;
        for (int row = 0; row < chromaHeight; ++row) {
            const std::uint8_t* __restrict samples =
                source.data[plane] + static_cast<std::ptrdiff_t>(row) * source.linesize[plane];
            int* __restrict p = padded_.data() + 2;
            for (int x = 0; x < chromaWidth; ++x) {
                p[x] = samples[x];
            }
            p[-2] = p[-1] = p[0];
            p[chromaWidth] = p[chromaWidth + 1] = p[chromaWidth - 1];
            int* __restrict out = doubled.data() + doubledWidth * row;
            for (int x = 0; x < chromaWidth; ++x) {
                out[2 * x] = std::min(kFar * p[x - 2] + kNear * p[x - 1] + kNearest * p[x] +
                                          kOpposite * p[x + 1],
                                      kCap);
                out[2 * x + 1] = std::min(kOpposite * p[x - 1] + kNearest * p[x] +
                                              kNear * p[x + 1] + kFar * p[x + 2],
                                          kCap);
            }
        }
    }
    rowU_.resize(doubledWidth);
    rowV_.resize(doubledWidth);
    pixels_.resize(static_cast<std::size_t>(width));

    for (int y = 0; y < height; ++y) {
        const Taps rows = tapsFor(y, chromaHeight);
        const int* u[4];
        const int* v[4];
        for (int k = 0; k < 4; ++k) {
            u[k] = doubledU_.data() + doubledWidth * rows.index[k];
            v[k] = doubledV_.data() + doubledWidth * rows.index[k];
        }
        const int w0 = rows.weight[0], w1 = rows.weight[1], w2 = rows.weight[2],
                  w3 = rows.weight[3];
        float* cu = rowU_.data();
        float* cv = rowV_.data();
        for (int x = 0; x < width; ++x) {
            cu[x] = float(w0 * u[0][x] + w1 * u[1][x] + w2 * u[2][x] + w3 * u[3][x]) * chromaUnit -
                    128.0f;
            cv[x] = float(w0 * v[0][x] + w1 * v[1][x] + w2 * v[2][x] + w3 * v[3][x]) * chromaUnit -
                    128.0f;
        }
        const std::uint8_t* __restrict luma =
            source.data[0] + static_cast<std::ptrdiff_t>(y) * source.linesize[0];
        const float* __restrict chromaU = cu;
        const float* __restrict chromaV = cv;
        std::uint32_t* __restrict pixels = pixels_.data();
        for (int x = 0; x < width; ++x) {
            const float l = (float(luma[x]) - lumaOffset) * lumaScale;
            const std::uint32_t b = toByte(l + blueFromU * chromaU[x]);
            const std::uint32_t g = toByte(l + greenFromU * chromaU[x] + greenFromV * chromaV[x]);
            const std::uint32_t r = toByte(l + redFromV * chromaV[x]);
            static_assert(std::endian::native == std::endian::little,
                          "the word's bytes are blue, green, red, alpha in memory order");
            pixels[x] = b | g << 8 | r << 16 | 0xff000000u;
        }
        std::uint8_t* out = target.data[0] + static_cast<std::ptrdiff_t>(y) * target.linesize[0];
        if (step == 4) {
            std::memcpy(out, pixels, static_cast<std::size_t>(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                std::memcpy(out + 3 * x, pixels + x, 3);
            }
        }
    }
}

} // namespace ombrel::avs
