#pragma once

#include <optional>

namespace ombrel {

// The resizing tool's width and height fields.
struct ResizeFields {
    int width = 0;
    int height = 0;
    bool operator==(const ResizeFields&) const = default;
};

// The sizes the arrows allow: a width of 272..720, a height of 110..656.
inline constexpr int kLeastWidth = 272;
inline constexpr int kMostWidth = 720;
inline constexpr int kLeastHeight = 110;
inline constexpr int kMostHeight = 656;

enum class ResizeField { Width, Height };

// One arrow press. From a multiple of 4 a width moves by 4, from an even number a height by 2;
// other values move to the next such number. With `keepRatio` the other field follows
// `frameRatio` (the tool frame's width / height), rounded to a multiple of 4 (width) or 2
// (height). Nothing when the press is ignored: the pressed field is at its limit or would
// leave its range, or the computed other field would leave its own.
std::optional<ResizeFields> pressResizeArrow(const ResizeFields& fields, ResizeField field, bool up,
                                             bool keepRatio, double frameRatio);

} // namespace ombrel
