/*
 * Draws a subtitle track onto frames with libass. SubtitleRenderer owns the libass library,
 * renderer and track, and sets the renderer's frame size to the clip's size. render() asks libass
 * for the coloured coverage bitmaps at a given time. blendSubtitleImages composites each bitmap
 * onto an RGB32 or YUV 4:2:0 picture, clipped to the picture's bounds.
 */
#include "SubtitleRenderer.h"

extern "C" {
#include <ass/ass.h>
}

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace ombrel::avs::plugins {

namespace {

// libass reports font lookups and the like at length; only its errors matter to a user.
void quietMessages(int level, const char* format, va_list arguments, void*) {
    // Only levels 0 and 1 reach stderr; every higher level is dropped.
    if (level > 1) {
        return;
    }
    std::fputs("libass: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

// Plain 0..255 channels taken from a libass colour.
struct Colour {
    int red;
    int green;
    int blue;
    int opacity; // 0..255
};

Colour colourOf(const ASS_Image& image) {
    // libass packs the colour as red, green, blue and transparency, highest byte first, so opacity
    // is 255 minus the low byte.
    return {static_cast<int>(image.color >> 24), static_cast<int>((image.color >> 16) & 0xFF),
            static_cast<int>((image.color >> 8) & 0xFF),
            255 - static_cast<int>(image.color & 0xFF)};
}

// value + (target - value) * weight / 65025, weight = coverage * opacity.
std::uint8_t mix(int value, int target, int weight) {
    // 65025 is 255 times 255, the largest weight. Example: weight 65025 with value 40 and target
    // 200 gives (0 + 200*65025 + 32512) / 65025 = 200, and weight 0 keeps 40.
    return static_cast<std::uint8_t>((value * (65025 - weight) + target * weight + 32512) / 65025);
}

void blendRgb32(const ASS_Image& image, const OmbrelAvsPicture& picture, int width, int height) {
    const Colour colour = colourOf(image);
    // The bitmap's rectangle is clipped to the picture; if nothing is left, the loops do not run.
    const int top = std::max(image.dst_y, 0);
    const int bottom = std::min(image.dst_y + image.h, height);
    const int left = std::max(image.dst_x, 0);
    const int right = std::min(image.dst_x + image.w, width);
    for (int y = top; y < bottom; ++y) {
        const unsigned char* coverage =
            image.bitmap + static_cast<std::ptrdiff_t>(y - image.dst_y) * image.stride;
        std::uint8_t* row = picture.planes[0] + static_cast<std::ptrdiff_t>(y) * picture.strides[0];
        for (int x = left; x < right; ++x) {
            const int weight = coverage[x - image.dst_x] * colour.opacity;
            if (weight == 0) {
                continue;
            }
            // Bytes are blue, green, red, alpha; the fourth byte is left untouched.
            std::uint8_t* pixel = row + x * 4;
            pixel[0] = mix(pixel[0], colour.blue, weight);
            pixel[1] = mix(pixel[1], colour.green, weight);
            pixel[2] = mix(pixel[2], colour.red, weight);
        }
    }
}

// The colour in BT.601 limited range, as the frame server's YUV pictures are.
void toYuv(const Colour& colour, int& y, int& u, int& v) {
    // Example: white (255, 255, 255) gives y = 16 + (56228 >> 8) = 235 and u = v = 128; black
    // gives 16, 128, 128.
    y = 16 + ((66 * colour.red + 129 * colour.green + 25 * colour.blue + 128) >> 8);
    u = 128 + ((-38 * colour.red - 74 * colour.green + 112 * colour.blue + 128) >> 8);
    v = 128 + ((112 * colour.red - 94 * colour.green - 18 * colour.blue + 128) >> 8);
}

void blendYuv420p(const ASS_Image& image, const OmbrelAvsPicture& picture, int width, int height) {
    const Colour colour = colourOf(image);
    int luma = 0;
    int cb = 0;
    int cr = 0;
    toYuv(colour, luma, cb, cr);
    const int top = std::max(image.dst_y, 0);
    const int bottom = std::min(image.dst_y + image.h, height);
    const int left = std::max(image.dst_x, 0);
    const int right = std::min(image.dst_x + image.w, width);
    // A bitmap lying fully outside the picture draws nothing.
    if (top >= bottom || left >= right) {
        return;
    }
    // Pixels outside the clipped rectangle count as uncovered, so chroma samples on its edge take
    // partial coverage.
    const auto coverageAt = [&](int x, int y) -> int {
        if (x < left || x >= right || y < top || y >= bottom) {
            return 0;
        }
        return image.bitmap[static_cast<std::ptrdiff_t>(y - image.dst_y) * image.stride +
                            (x - image.dst_x)];
    };
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = picture.planes[0] + static_cast<std::ptrdiff_t>(y) * picture.strides[0];
        for (int x = left; x < right; ++x) {
            const int weight = coverageAt(x, y) * colour.opacity;
            if (weight) {
                row[x] = mix(row[x], luma, weight);
            }
        }
    }
    // Each colour sample covers two by two pixels: it takes their mean coverage.
    for (int cy = top / 2; cy <= (bottom - 1) / 2; ++cy) {
        std::uint8_t* rowU =
            picture.planes[1] + static_cast<std::ptrdiff_t>(cy) * picture.strides[1];
        std::uint8_t* rowV =
            picture.planes[2] + static_cast<std::ptrdiff_t>(cy) * picture.strides[2];
        for (int cx = left / 2; cx <= (right - 1) / 2; ++cx) {
            const int sum = coverageAt(2 * cx, 2 * cy) + coverageAt(2 * cx + 1, 2 * cy) +
                            coverageAt(2 * cx, 2 * cy + 1) + coverageAt(2 * cx + 1, 2 * cy + 1);
            // The mean coverage of the four pixels times opacity, rounded: four fully covered
            // opaque pixels give 65025, full replacement.
            const int weight = (sum * colour.opacity + 2) / 4;
            if (weight) {
                rowU[cx] = mix(rowU[cx], cb, weight);
                rowV[cx] = mix(rowV[cx], cr, weight);
            }
        }
    }
}

} // namespace

void blendSubtitleImages(const ASS_Image* images, int format, const OmbrelAvsPicture& picture,
                         int width, int height) {
    for (const ASS_Image* image = images; image; image = image->next) {
        // Zero-sized images carry no pixels and are skipped.
        if (image->w <= 0 || image->h <= 0) {
            continue;
        }
        // Any format other than RGB32 is drawn as 4:2:0.
        if (format == OMBREL_AVS_RGB32) {
            blendRgb32(*image, picture, width, height);
        } else {
            blendYuv420p(*image, picture, width, height);
        }
    }
}

SubtitleRenderer::SubtitleRenderer(const std::string& path, const SubtitleSourceOptions& options,
                                   int width, int height)
    : width_(width), height_(height) {
    // Each libass object is made in order; on any failure the catch frees those already made, the
    // library last, and rethrows.
    library_ = ass_library_init();
    if (!library_) {
        throw std::bad_alloc();
    }
    ass_set_message_cb(library_, quietMessages, nullptr);
    try {
        track_ = loadSubtitleTrack(library_, path, options);
        renderer_ = ass_renderer_init(library_);
        if (!renderer_) {
            throw std::bad_alloc();
        }
        // With the frame size equal to the clip's size, libass positions are picture pixels.
        ass_set_frame_size(renderer_, width_, height_);
        // Fonts are found by the system's font provider, and the final 1 builds the font cache now
        // rather than at the first frame.
        ass_set_fonts(renderer_, nullptr, nullptr, ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    } catch (...) {
        if (track_) {
            ass_free_track(track_);
        }
        if (renderer_) {
            ass_renderer_done(renderer_);
        }
        ass_library_done(library_);
        throw;
    }
}

SubtitleRenderer::~SubtitleRenderer() {
    // The track and renderer are freed before the library they were made from.
    ass_free_track(track_);
    ass_renderer_done(renderer_);
    ass_library_done(library_);
}

void SubtitleRenderer::render(long long milliseconds, int format, const OmbrelAvsPicture& picture) {
    int changed = 0;
    // The image list belongs to the renderer and holds only until the next render call, so it is
    // blended at once.
    const ASS_Image* images = ass_render_frame(renderer_, track_, milliseconds, &changed);
    blendSubtitleImages(images, format, picture, width_, height_);
}

} // namespace ombrel::avs::plugins
