// Logo.vdf: logo(x, y, alpha, 0, 0, 0, 225, 0, "bitmap.bmp", 0, start, duration, 0, fade_in,
// end, fade_out) blends a 24-bit bitmap onto RGB32 pictures (see LogoFilter.h for the timing).
// The fixed values between them are accepted and have no effect here.

#include "Bitmap24.h"
#include "LogoFilter.h"

#include "avs/plugins/common/PluginSupport.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace ombrel::avs::plugins {

namespace {

// One filter instance: the decoded bitmap, its place, its timing and the clip's size, kept from
// create for each render.
struct Logo {
    Bitmap24 bitmap;
    int x = 0;
    int y = 0;
    LogoTiming timing;
    int width = 0;
    int height = 0;
};

// Parameters in call order; create reads arguments 0, 1, 2, 8, 10, 13, 14 and 15 by index, so this
// order and those indices must change together.
const OmbrelAvsParam kParams[] = {
    {"x", OMBREL_AVS_ARG_INT, 0},         {"y", OMBREL_AVS_ARG_INT, 0},
    {"alpha", OMBREL_AVS_ARG_INT, 0},     {"fixed1", OMBREL_AVS_ARG_INT, 0},
    {"fixed2", OMBREL_AVS_ARG_INT, 0},    {"fixed3", OMBREL_AVS_ARG_INT, 0},
    {"fixed4", OMBREL_AVS_ARG_INT, 0},    {"fixed5", OMBREL_AVS_ARG_INT, 0},
    {"bitmap", OMBREL_AVS_ARG_STRING, 0}, {"fixed6", OMBREL_AVS_ARG_INT, 0},
    {"start", OMBREL_AVS_ARG_INT, 0},     {"duration", OMBREL_AVS_ARG_INT, 0},
    {"fixed7", OMBREL_AVS_ARG_INT, 0},    {"fade_in", OMBREL_AVS_ARG_INT, 0},
    {"end", OMBREL_AVS_ARG_INT, 0},       {"fade_out", OMBREL_AVS_ARG_INT, 0},
};

// Pins values to ±2^30 before narrowing to int: 5,000,000,000 becomes 1,073,741,824.
int clampedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -(1 << 30), 1 << 30));
}

void* create(const OmbrelAvsClipInfo* clip, const OmbrelAvsArg* args, char* error,
             std::size_t errorSize) {
    return guardedCreate(error, errorSize, [&]() -> void* {
        // Held in a unique_ptr so a throw from readBitmap24 frees it; ownership passes out only
        // once every step has succeeded.
        auto logo = std::make_unique<Logo>();
        logo->x = clampedInt(args[0].int_value);
        logo->y = clampedInt(args[1].int_value);
        logo->timing.alpha = clampedInt(args[2].int_value);
        logo->bitmap = readBitmap24(resolvePath(*clip, args[8].string_value));
        logo->timing.start = clampedInt(args[10].int_value);
        logo->timing.fadeIn = clampedInt(args[13].int_value);
        logo->timing.end = clampedInt(args[14].int_value);
        logo->timing.fadeOut = clampedInt(args[15].int_value);
        // The clip's size bounds the blend in render.
        logo->width = clip->width;
        logo->height = clip->height;
        return logo.release();
    });
}

// Only plane 0 is drawn on, the packed plane of RGB32, the one format this filter declares; frames
// with zero opacity leave the picture untouched.
int render(void* instance, int frame, OmbrelAvsPicture* picture, char*, std::size_t) {
    const auto& logo = *static_cast<const Logo*>(instance);
    blendLogo(logo.bitmap, logo.x, logo.y, logo.timing.opacity(frame), picture->planes[0],
              picture->strides[0], logo.width, logo.height);
    return 0;
}

// Frees the instance that create released.
void destroy(void* instance) {
    delete static_cast<Logo*>(instance);
}

const OmbrelAvsFilter kFilters[] = {
    {"logo", kParams, static_cast<int>(std::size(kParams)), OMBREL_AVS_RGB32, &create, &render,
     &destroy},
};

// The count 1 is the number of entries in kFilters.
const OmbrelAvsPluginInfo kPlugin = {OMBREL_AVS_PLUGIN_ABI_VERSION,
                                     "Logo: blends a bitmap onto the picture, with fades", 1,
                                     kFilters};

} // namespace

} // namespace ombrel::avs::plugins

// The plugin's exported entry point, returning the static description above.
extern "C" __attribute__((visibility("default"))) const OmbrelAvsPluginInfo* ombrel_avs_plugin() {
    return &ombrel::avs::plugins::kPlugin;
}
