/*
 * Computes a frame's top-left position from an area and a frame size, using plain integer
 * arithmetic.
 */
#include "gui/notices/WindowPlacement.h"

namespace ombrel {

QPoint bottomRightPosition(const QRect& workArea, const QSize& frameSize) {
    return {workArea.x() + workArea.width() - frameSize.width() - 5,
            workArea.y() + workArea.height() - frameSize.height()};
}

QPoint centredPosition(const QRect& area, const QSize& frameSize) {
    // Integer halving truncates; for example, a 1920-wide area and a 418-wide frame give x = 751.
    return {area.x() + (area.width() - frameSize.width()) / 2,
            area.y() + (area.height() - frameSize.height()) / 2};
}

} // namespace ombrel
