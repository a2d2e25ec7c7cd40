/*
 * Steps the cropping tool's margins one arrow press at a time and formats the picture's ratio.
 * pressCropArrow works on a copy and moves only the chosen side. It asks cropLeavesPicture only
 * when a press takes more picture, so on any empty result the caller keeps its old margins.
 */
#include "picture/CropArrows.h"

#include "i18n/Marker.h"

#include <QLocale>

namespace ombrel {

bool cropLeavesPicture(const CropMargins& margins, int frameWidth, int frameHeight) {
    return frameWidth - margins.left - margins.right >= kLeastPicture &&
           frameHeight - margins.top - margins.bottom >= kLeastPicture;
}

std::optional<CropMargins> pressCropArrow(const CropMargins& margins, CropSide side, bool up,
                                          int frameWidth, int frameHeight) {
    CropMargins next = margins;
    int* margin = nullptr;
    switch (side) {
    case CropSide::Left:
        margin = &next.left;
        break;
    case CropSide::Top:
        margin = &next.top;
        break;
    case CropSide::Right:
        margin = &next.right;
        break;
    case CropSide::Bottom:
        margin = &next.bottom;
        break;
    }
    // An odd margin can overshoot: 149 pressed up gives 151, which is above 150, so the press is
    // refused.
    const int moved = *margin + (up ? kCropStep : -kCropStep);
    if (moved < 0 || moved > kCropMaximum) {
        return std::nullopt;
    }
    *margin = moved;
    // Letting go of picture is always allowed; taking more is not once too little would stay.
    if (up && !cropLeavesPicture(next, frameWidth, frameHeight)) {
        return std::nullopt;
    }
    return next;
}

QString aspectRatioText(int width, int height, int decimals) {
    const QString label = tr_("AR: ");
    // A zero or negative height would make the division meaningless, so only the label is
    // returned.
    if (height <= 0) {
        return label;
    }
    return label + QLocale().toString(double(width) / double(height), 'f', decimals);
}

} // namespace ombrel
