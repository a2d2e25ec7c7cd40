/*
 * Adds a resize line after a crop when the cropped size is not a multiple of 4 wide and even high.
 * mod4Fix asks mod4FixCroppedSize for the size the mode looks at, then asks mod4FixLine, which
 * relies on mod4FixedSize. If either step returns nothing, the script is left untouched.
 */
#include "picture/Mod4Fix.h"

#include "jobs/JobFile.h"
#include "picture/PictureSettingsKeys.h"
#include "platform/Round.h"
#include "registry/Registry.h"

namespace ombrel {

std::optional<QSize> mod4FixedSize(int a, int b) {
    if (a <= 0 || b <= 0) {
        return std::nullopt;
    }
    const qint64 w4 = Round(a / 4.0) * 4;
    const qint64 h2 = Round(b / 2.0) * 2;
    if (w4 == a && h2 == b) {
        return std::nullopt;
    }
    // The rounded height h2 only decides whether a change is needed; the new height comes from W4
    // and the ratio. Example: 707 × 480 gives W4 708 and h2 480, and 708 / (707/480) / 2 ≈ 240.3,
    // so the result is 708 × 480.
    const double aspect = double(a) / double(b);
    const qint64 height = Round(double(w4) / aspect / 2.0) * 2;
    return QSize(int(w4), int(height));
}

std::optional<QString> mod4FixLine(int a, int b) {
    const std::optional<QSize> size = mod4FixedSize(a, b);
    if (!size) {
        return std::nullopt;
    }
    return QStringLiteral("LanczosResize(%1, %2)").arg(size->width()).arg(size->height());
}

namespace {

std::optional<QSize> storedCrop(const Registry* settings) {
    // The presence of CropWidth alone decides. A missing CropHeight reads as 0, and mod4FixedSize
    // then returns nothing for that size.
    if (!settings || !settings->valueExists(croppingKey(), QStringLiteral("CropWidth"))) {
        return std::nullopt;
    }
    return QSize(int(settings->readInteger(croppingKey(), QStringLiteral("CropWidth"), 0)),
                 int(settings->readInteger(croppingKey(), QStringLiteral("CropHeight"), 0)));
}

bool resizeStored(const Registry* settings) {
    return settings && settings->valueExists(resizingKey(), QStringLiteral("Width"));
}

} // namespace

std::optional<QSize> mod4FixCroppedSize(Mod4FixMode mode, const Mod4FixInputs& inputs) {
    switch (mode) {
    case Mod4FixMode::ResamplingPreview:
        return storedCrop(inputs.settings);
    case Mod4FixMode::GlobalPreview:
        if (resizeStored(inputs.settings)) {
            return std::nullopt;
        }
        // The tool's live margins override the stored crop, but only when no resize is stored.
        if (inputs.liveCrop) {
            const LiveCropMargins& m = *inputs.liveCrop;
            return QSize(m.frameWidth - m.left - m.right, m.frameHeight - m.top - m.bottom);
        }
        return storedCrop(inputs.settings);
    case Mod4FixMode::Encoding:
        if (!inputs.job || !inputs.job->crop || inputs.job->resize) {
            return std::nullopt;
        }
        return QSize(int(inputs.job->crop->width.value()), int(inputs.job->crop->height.value()));
    }
    // Reached only for a mode value outside the enumerators.
    return std::nullopt;
}

void mod4Fix(QStringList& script, Mod4FixMode mode, const Mod4FixInputs& inputs) {
    const std::optional<QSize> cropped = mod4FixCroppedSize(mode, inputs);
    if (!cropped) {
        return;
    }
    if (const std::optional<QString> line = mod4FixLine(cropped->width(), cropped->height())) {
        script << *line;
    }
}

} // namespace ombrel
