#pragma once

#include "cli/EncodeOptions.h"
#include "jobs/ToolSettings.h"
#include "source/SourceProperties.h"

#include <QString>
#include <optional>

namespace ombrel::cli {

// The tool choices that the options make for one source, as the tool windows would have made them
// after that source was opened; or, when the options do not fit the source, why.
struct SourceToolChoices {
    std::optional<ToolChoices> choices;
    QString refusal;
};

// A logo starts from the logo window's starting values and subtitles keep their own styles, as
// they do when a bitmap or a subtitle file has just been chosen.
SourceToolChoices toolChoicesFor(const EncodeOptions& options, const SourceProperties& source);

// The size of the resizing tool's frame: the source after the crop and its correction to a width
// that is a multiple of 4 and an even height.
ResizeSetting resizeToolFrame(const SourceProperties& source,
                              const std::optional<CropMargins>& crop);

} // namespace ombrel::cli
