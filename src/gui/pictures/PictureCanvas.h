#pragma once

#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <functional>

namespace ombrel::pictures {

// Paints a transparent picture of `logicalSize` at `devicePixelRatio`: the painter works in a
// square `units` × `units` box mapped onto the picture, so one drawing serves every size.
QPixmap paintPicture(QSize logicalSize, qreal devicePixelRatio, qreal units,
                     const std::function<void(QPainter&)>& draw);

// The program's emblem, an umbrella over a film frame, drawn in a 100 × 100 box.
void drawEmblem(QPainter& painter);

} // namespace ombrel::pictures
