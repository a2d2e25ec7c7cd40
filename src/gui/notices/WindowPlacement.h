#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ombrel {

// Where a window's frame goes, given the work area (the screen less its panels) or the screen,
// and the size of the frame.

// The bottom right corner of the work area, 5 pixels from its right edge.
QPoint bottomRightPosition(const QRect& workArea, const QSize& frameSize);

// The middle of the area.
QPoint centredPosition(const QRect& area, const QSize& frameSize);

} // namespace ombrel
