#pragma once

#include "picture/LogoCall.h"
#include "picture/Mod4Fix.h"

#include <QString>

#include <functional>
#include <optional>

namespace ombrel {

// The resizing tool's live fields while it previews them, with the size of the picture it
// resizes (the tool's frame), so an unchanged size writes no resize.
struct LiveResize {
    int frameWidth = 0;
    int frameHeight = 0;
    int width = 0;
    int height = 0;
};

// The style editor's style while it previews it: the new style line and the name of the style
// it replaces (empty: every style).
struct LiveSubtitleStyle {
    QString newStyleLine;
    QString oldStyleName;
};

// What a tool window hands to the preview: its own live values, which take the place of the
// stored ones for this one preview. An empty member means "use the stored values"; the main
// window's own "Preview" passes none.
struct ToolPreview {
    std::optional<LiveCropMargins> crop;
    std::optional<LiveResize> resize;
    std::optional<LogoValues> logo;
    std::optional<LiveSubtitleStyle> subtitleStyle;
};

// Runs the whole preview (checks, script, player) and returns when the player has closed.
using PreviewRunner = std::function<void(const ToolPreview&)>;

} // namespace ombrel
