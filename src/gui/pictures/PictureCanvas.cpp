/*
 * Paints the program's pictures as shapes. paintPicture sets up a transparent image at the
 * device-pixel size and a painter scaled so that drawing code always works in a square of `units`.
 * drawEmblem draws the film frame and then the umbrella over it in a 100-unit box, so one drawing
 * stays sharp at any size or ratio.
 */
#include "gui/pictures/PictureCanvas.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

namespace ombrel::pictures {

QPixmap paintPicture(QSize logicalSize, qreal devicePixelRatio, qreal units,
                     const std::function<void(QPainter&)>& draw) {
    // Rounded to whole device pixels: 57 logical at ratio 1.5 is 85.5, which toSize() rounds to
    // 86.
    const QSize devicePixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to keep the undrawn corners
    // see-through.
    image.fill(Qt::transparent);
    {
        // The painter lives only inside this block, so it has finished painting before fromImage
        // reads the pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Each axis is scaled on its own: with 86 device pixels and 100 units one unit is 0.86
        // pixels, and a non-square size would stretch the drawing.
        painter.scale(devicePixels.width() / units, devicePixels.height() / units);
        draw(painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Marked with the ratio so that widgets lay it out at its logical size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace {

void drawFilmFrame(QPainter& painter) {
    const QRectF frame(16, 50, 68, 42);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x34, 0x3b));
    painter.drawRoundedRect(frame, 4, 4);

    painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
    // Holes every 11 units from x 20, stopping 4 short of the frame's right edge at 84: x = 20,
    // 31, 42, 53, 64 and 75.
    for (qreal x = 20; x < frame.right() - 4; x += 11) {
        painter.drawRect(QRectF(x, 53, 6, 5));
        painter.drawRect(QRectF(x, 84, 6, 5));
    }

    QLinearGradient sky(0, 61, 0, 81);
    sky.setColorAt(0, QColor(0x6f, 0xb7, 0xf0));
    sky.setColorAt(1, QColor(0x2a, 0x6f, 0xc9));
    painter.setBrush(sky);
    painter.drawRect(QRectF(20, 61, 60, 20));
}

void drawUmbrella(QPainter& painter) {
    // The canopy: the upper half of an ellipse closed by four shallow scallops.
    const QRectF dome(6, 8, 88, 64);
    const qreal rim = dome.center().y();
    QPainterPath canopy;
    canopy.moveTo(dome.left(), rim);
    // Starting at the rim's left end (6, 40), a sweep of -180 degrees runs clockwise over the top
    // to the right end (94, 40).
    canopy.arcTo(dome, 180, -180);
    const int scallops = 4;
    const qreal width = dome.width() / scallops;
    // Scallops run right to left so each arc starts where the last ended: bay 3 spans x 72 to 94,
    // and its arc from 0 to 180 degrees rises from (94, 40) over y 34 to (72, 40).
    for (int i = scallops - 1; i >= 0; --i) {
        const QRectF bay(dome.left() + i * width, rim - 6, width, 12);
        canopy.arcTo(bay, 0, 180);
    }
    canopy.closeSubpath();

    QLinearGradient cloth(0, dome.top(), 0, rim);
    cloth.setColorAt(0, QColor(0xf2, 0x6b, 0x3a));
    cloth.setColorAt(1, QColor(0xc6, 0x28, 0x28));
    painter.setPen(QPen(QColor(0x8a, 0x1c, 0x1c), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(cloth);
    painter.drawPath(canopy);

    // Ribs from the tip to the joins of the scallops.
    painter.setPen(QPen(QColor(0x8a, 0x1c, 0x1c), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF tip(dome.center().x(), dome.top());
    for (int i = 1; i < scallops; ++i) {
        // The ribs end at the scallop joins x 28, 50 and 72, at y 34, the height of the scallops'
        // crests.
        painter.drawLine(tip, QPointF(dome.left() + i * width, rim - 6));
    }

    // The finial and the shaft down to the frame it shelters.
    painter.setPen(QPen(QColor(0x3a, 0x2a, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(tip.x(), 3), tip);
    // The shaft runs from y 34 down to 50, the top edge of the film frame.
    painter.drawLine(QPointF(tip.x(), rim - 6), QPointF(tip.x(), 50));
}

} // namespace

void drawEmblem(QPainter& painter) {
    // The frame is drawn first so the umbrella's shaft lies over it.
    drawFilmFrame(painter);
    drawUmbrella(painter);
}

} // namespace ombrel::pictures
