/*
 * Turns the encode options into the crop, resize and audio choices the tool windows would have
 * stored, checking each against the source's frame and sound. The first failed check returns its
 * reason and no choices. resizeToolFrame gives the frame that a requested size is checked against
 * and compared with.
 */
#include "cli/EncodeChoices.h"

#include "picture/Mod4Fix.h"
#include "picture/ResizeArrows.h"
#include "source/DataPanelTexts.h"

#include <algorithm>

namespace ombrel::cli {

namespace {

SourceToolChoices refused(const QString& reason) {
    return {std::nullopt, reason};
}

} // namespace

ResizeSetting resizeToolFrame(const SourceProperties& source,
                              const std::optional<CropMargins>& crop) {
    if (!crop) {
        return {int(source.width), int(source.height)};
    }
    // Example: a 720x576 source with margins left 8, right 8, top 0, bottom 0 gives 704x576.
    const int a = int(source.width) - crop->left - crop->right;
    const int b = int(source.height) - crop->top - crop->bottom;
    const std::optional<QSize> fixed = mod4FixedSize(a, b);
    // When mod4FixedSize gives no size, the cropped size is kept as it is.
    if (!fixed) {
        return {a, b};
    }
    return {fixed->width(), fixed->height()};
}

SourceToolChoices toolChoicesFor(const EncodeOptions& options, const SourceProperties& source) {
    ToolChoices choices;
    if (options.crop) {
        const CropMargins& crop = *options.crop;
        // Margins that add up to the whole width or height, such as 360 and 360 on a 720-wide
        // frame, leave no picture.
        if (crop.left + crop.right >= int(source.width) ||
            crop.top + crop.bottom >= int(source.height)) {
            return refused(QStringLiteral("the crop margins leave no picture"));
        }
        choices.crop = cropSetting(crop.left, crop.top, crop.right, crop.bottom, int(source.width),
                                   int(source.height));
    }
    if (options.resize) {
        const ResizeSetting frame = resizeToolFrame(source, options.crop);
        const ResizeSetting& size = *options.resize;
        // A size above the kMost limits is allowed only up to the frame's own size, so a larger
        // source can keep its size.
        if (size.width > std::max(kMostWidth, frame.width) ||
            size.height > std::max(kMostHeight, frame.height)) {
            return refused(QStringLiteral("--resize goes up to %1x%2 (or the frame's own size, "
                                          "%3x%4)")
                               .arg(kMostWidth)
                               .arg(kMostHeight)
                               .arg(frame.width)
                               .arg(frame.height));
        }
        // The frame's own size is no resize, as the resizing tool stores none for it.
        if (size != frame) {
            choices.resize = size;
        }
    }
    // --mp3 is refused when the source has no sound at all, and also when not every audio stream
    // can be converted.
    if (options.mp3) {
        if (!source.firstAudio) {
            return refused(QStringLiteral("--mp3 has nothing to convert: the source has no sound"));
        }
        if (!audioConversionPossible(source)) {
            return refused(QStringLiteral("--mp3 converts only sources whose audio streams are all "
                                          "MP3 or AC3"));
        }
        choices.audioConversion = AudioConversionChoice::of(*options.mp3);
    }
    return {choices, QString()};
}

} // namespace ombrel::cli
