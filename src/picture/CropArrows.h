#pragma once

#include <QString>

#include <optional>

namespace ombrel {

// The four margins of the cropping tool, in pixels of the tool's frame.
struct CropMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const CropMargins&) const = default;
};

enum class CropSide { Left, Top, Right, Bottom };

inline constexpr int kCropStep = 2;
inline constexpr int kCropMaximum = 150;
// The least picture a crop may leave in either direction: below it the preview would be empty,
// the ratio undefined and the stored width or height meaningless.
inline constexpr int kLeastPicture = 16;

// One arrow press on `side` of a frameWidth × frameHeight picture: the margin moves by 2 within
// 0..150. Nothing when the press changes nothing (a limit) or would leave less than 16 pixels.
std::optional<CropMargins> pressCropArrow(const CropMargins& margins, CropSide side, bool up,
                                          int frameWidth, int frameHeight);

// Whether a set of margins leaves a picture the tool can show and store.
bool cropLeavesPicture(const CropMargins& margins, int frameWidth, int frameHeight);

// "AR: " and width / height in fixed notation with `decimals` decimals and the user's decimal
// separator; "AR: " alone when the height is not positive.
QString aspectRatioText(int width, int height, int decimals);

} // namespace ombrel
