// VSFilter.dll: TextSub(file, charset=1, fps) draws SSA/ASS subtitles with their styles (and
// SubRip and the other text formats with the default style) onto YUV 4:2:0 or RGB32 pictures,
// frame n showing what is on screen at n / fps seconds (fps: the clip's own rate unless given).

#include "avs/plugins/common/FrameTime.h"
#include "avs/plugins/common/PluginSupport.h"
#include "avs/plugins/common/SubtitleArguments.h"

#include <cmath>
#include <iterator>
#include <memory>

namespace ombrel::avs::plugins {

namespace {

struct TextSub {
    std::unique_ptr<SubtitleRenderer> renderer;
    int format = OMBREL_AVS_YUV420P;
    double fps = 25;
};

const OmbrelAvsParam kParams[] = {
    {"file", OMBREL_AVS_ARG_STRING, 0},
    {"charset", OMBREL_AVS_ARG_INT, 1},
    {"fps", OMBREL_AVS_ARG_FLOAT, 1},
};

void* create(const OmbrelAvsClipInfo* clip, const OmbrelAvsArg* args, char* error,
             std::size_t errorSize) {
    return guardedCreate(error, errorSize, [&]() -> void* {
        auto textSub = std::make_unique<TextSub>();
        const bool ownRate = !args[2].present || args[2].float_value <= 0;
        textSub->fps = ownRate ? static_cast<double>(clip->fps_numerator) /
                                     static_cast<double>(clip->fps_denominator)
                               : args[2].float_value;
        if (!std::isfinite(textSub->fps) || textSub->fps <= 0) {
            throw std::runtime_error("the frame rate must be above 0");
        }
        textSub->format = clip->format;
        textSub->renderer = subtitleRendererFor(*clip, args);
        return textSub.release();
    });
}

int render(void* instance, int frame, OmbrelAvsPicture* picture, char* error,
           std::size_t errorSize) {
    auto& textSub = *static_cast<TextSub*>(instance);
    return guardedRender(error, errorSize, [&] {
        const long long time = std::llround(frame * 1000.0 / textSub.fps);
        textSub.renderer->render(time, textSub.format, *picture);
    });
}

void destroy(void* instance) {
    delete static_cast<TextSub*>(instance);
}

const OmbrelAvsFilter kFilters[] = {
    {"TextSub", kParams, static_cast<int>(std::size(kParams)),
     OMBREL_AVS_YUV420P | OMBREL_AVS_RGB32, &create, &render, &destroy},
};

const OmbrelAvsPluginInfo kPlugin = {OMBREL_AVS_PLUGIN_ABI_VERSION,
                                     "VSFilter: SSA/ASS and text subtitles through libass", 1,
                                     kFilters};

} // namespace

} // namespace ombrel::avs::plugins

extern "C" __attribute__((visibility("default"))) const OmbrelAvsPluginInfo* ombrel_avs_plugin() {
    return &ombrel::avs::plugins::kPlugin;
}
