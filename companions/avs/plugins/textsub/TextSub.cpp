// textsub.vdf: textsub(file, charset, "fps") draws SubRip (.srt), MicroDVD (.sub, counted in
// frames of the given rate) and the common .txt formats (MicroDVD, MPL2, VPlayer, SubViewer...)
// onto RGB32 pictures, with FFmpeg's default subtitle style; frame n shows what is on screen at
// n / (the clip's rate) seconds. The second argument is the Windows character set (1: default).

#include "avs/plugins/common/FrameTime.h"
#include "avs/plugins/common/PluginSupport.h"
#include "avs/plugins/common/SubtitleArguments.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace ombrel::avs::plugins {

namespace {

struct TextSub {
    std::unique_ptr<SubtitleRenderer> renderer;
    long long fpsNumerator = 25;
    long long fpsDenominator = 1;
};

const OmbrelAvsParam kParams[] = {
    {"file", OMBREL_AVS_ARG_STRING, 0},
    {"charset", OMBREL_AVS_ARG_INT, 1},
    {"fps", OMBREL_AVS_ARG_STRING, 1},
};

// "25.00000" as the rate the file's frame numbers count in.
std::string checkedRate(const char* text) {
    char* end = nullptr;
    const double rate = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(rate > 0 && rate <= 1000)) {
        throw std::runtime_error(std::string("\"") + text + "\" is not a frame rate");
    }
    return text;
}

void* create(const OmbrelAvsClipInfo* clip, const OmbrelAvsArg* args, char* error,
             std::size_t errorSize) {
    return guardedCreate(error, errorSize, [&]() -> void* {
        auto textSub = std::make_unique<TextSub>();
        SubtitleSourceOptions options;
        if (args[2].present) {
            options.frameRate = checkedRate(args[2].string_value);
        }
        textSub->fpsNumerator = clip->fps_numerator;
        textSub->fpsDenominator = clip->fps_denominator;
        textSub->renderer = subtitleRendererFor(*clip, args, options);
        return textSub.release();
    });
}

int render(void* instance, int frame, OmbrelAvsPicture* picture, char* error,
           std::size_t errorSize) {
    auto& textSub = *static_cast<TextSub*>(instance);
    return guardedRender(error, errorSize, [&] {
        textSub.renderer->render(
            frameMilliseconds(frame, textSub.fpsNumerator, textSub.fpsDenominator),
            OMBREL_AVS_RGB32, *picture);
    });
}

void destroy(void* instance) {
    delete static_cast<TextSub*>(instance);
}

const OmbrelAvsFilter kFilters[] = {
    {"TextSub", kParams, static_cast<int>(std::size(kParams)), OMBREL_AVS_RGB32, &create, &render,
     &destroy},
};

const OmbrelAvsPluginInfo kPlugin = {OMBREL_AVS_PLUGIN_ABI_VERSION,
                                     "textsub: SubRip, MicroDVD and text subtitles", 1, kFilters};

} // namespace

} // namespace ombrel::avs::plugins

extern "C" __attribute__((visibility("default"))) const OmbrelAvsPluginInfo* ombrel_avs_plugin() {
    return &ombrel::avs::plugins::kPlugin;
}
