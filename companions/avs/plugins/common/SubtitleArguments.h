#pragma once

#include "PluginSupport.h"
#include "SubtitleRenderer.h"

#include <memory>

namespace ombrel::avs::plugins {

// Both subtitle filters begin with (file, charset=1): the file, taken from the script's folder
// when relative, is read with that Windows character set and drawn at the clip's size.
// `options` brings what else the filter knows about the file.
inline std::unique_ptr<SubtitleRenderer> subtitleRendererFor(const OmbrelAvsClipInfo& clip,
                                                             const OmbrelAvsArg* args,
                                                             SubtitleSourceOptions options = {}) {
    options.charset = args[1].present ? static_cast<int>(args[1].int_value) : 1;
    return std::make_unique<SubtitleRenderer>(resolvePath(clip, args[0].string_value), options,
                                              clip.width, clip.height);
}

} // namespace ombrel::avs::plugins
