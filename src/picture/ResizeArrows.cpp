/*
 * Steps the resizing tool's width and height by arrow presses and can drag the other field along
 * the frame ratio. Every refusal returns nothing, so the caller keeps its fields.
 */
#include "picture/ResizeArrows.h"

#include "platform/Round.h"

namespace ombrel {

namespace {

bool widthInRange(long long width) {
    return width >= kLeastWidth && width <= kMostWidth;
}
bool heightInRange(long long height) {
    return height >= kLeastHeight && height <= kMostHeight;
}

} // namespace

std::optional<ResizeFields> pressResizeArrow(const ResizeFields& fields, ResizeField field, bool up,
                                             bool keepRatio, double frameRatio) {
    ResizeFields next = fields;
    if (field == ResizeField::Width) {
        const int w = fields.width;
        if (up ? w == kMostWidth : w == kLeastWidth) {
            return std::nullopt;
        }
        // Integer division snaps the value to the grid: up from 700 or 702 gives 704, down from
        // 702 gives 700, and down from 700 gives 696.
        const int moved = up ? ((w + 1) / 4 + 1) * 4 : ((w - 1) / 4) * 4;
        if (up ? moved > kMostWidth : moved < kLeastWidth) {
            return std::nullopt;
        }
        next.width = moved;
        if (keepRatio) {
            // If the other field is already at its own limit in the same direction, the press is
            // refused even when the computed value would fit.
            if (up ? fields.height == kMostHeight : fields.height == kLeastHeight) {
                return std::nullopt;
            }
            const long long height = Round(moved / frameRatio / 2) * 2;
            if (!heightInRange(height)) {
                return std::nullopt;
            }
            next.height = int(height);
        }
        return next;
    }
    const int h = fields.height;
    if (up ? h == kMostHeight : h == kLeastHeight) {
        return std::nullopt;
    }
    const int moved = up ? ((h + 1) / 2 + 1) * 2 : ((h - 1) / 2) * 2;
    if (up ? moved > kMostHeight : moved < kLeastHeight) {
        return std::nullopt;
    }
    next.height = moved;
    if (keepRatio) {
        if (up ? fields.width == kMostWidth : fields.width == kLeastWidth) {
            return std::nullopt;
        }
        // With ratio 1.5, height 480 pressed up gives 482 and a width of Round(180.75) × 4 = 724.
        // That is above 720, so the press is refused.
        const long long width = Round(frameRatio * moved / 4) * 4;
        if (!widthInRange(width)) {
            return std::nullopt;
        }
        next.width = int(width);
    }
    return next;
}

} // namespace ombrel
