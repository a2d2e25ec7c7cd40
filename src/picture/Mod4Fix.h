#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

class Registry;
struct JobSettings;

// The correction line written after a crop: it brings the cropped picture to a width that is a
// multiple of 4 and an even height, the height following the cropped aspect ratio.

// Where the cropped size comes from.
enum class Mod4FixMode {
    ResamplingPreview, // the stored crop ("Cropping"), whenever it is set
    GlobalPreview,     // the stored crop, unless a resize is stored; or the cropping tool's margins
    Encoding,          // the job's crop_width × crop_height, unless the job resizes
};

// The cropping tool's live margins, while it previews them.
struct LiveCropMargins {
    int frameWidth = 0;
    int frameHeight = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Mod4FixInputs {
    const Registry* settings = nullptr;      // the user's settings (HKEY_CURRENT_USER)
    const JobSettings* job = nullptr;        // Encoding mode
    std::optional<LiveCropMargins> liveCrop; // GlobalPreview while the cropping tool previews
};

// The corrected size W4 × H2 for a cropped size a × b, or nothing when the size already fits.
std::optional<QSize> mod4FixedSize(int a, int b);

// "LanczosResize(W4, H2)" for a cropped size a × b, or nothing when the size already fits.
std::optional<QString> mod4FixLine(int a, int b);

// The cropped size that the mode looks at, or nothing when it has none.
std::optional<QSize> mod4FixCroppedSize(Mod4FixMode mode, const Mod4FixInputs& inputs);

// Appends the correction line for the mode's cropped size to the script, or nothing.
void mod4Fix(QStringList& script, Mod4FixMode mode, const Mod4FixInputs& inputs);

} // namespace ombrel
