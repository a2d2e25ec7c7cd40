#include "gui/pictures/PictureCanvas.h"
#include "gui/pictures/ProgramPictures.h"

namespace ombrel {

namespace {

// A round blue badge with a white "i", drawn as shapes so it needs no font.
void drawInformationBadge(QPainter& painter) {
    const QRectF badge(58, 58, 40, 40);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(0x1f, 0x5f, 0xbf));
    painter.drawEllipse(badge);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal middle = badge.center().x();
    painter.drawEllipse(QPointF(middle, badge.top() + 10), 3.6, 3.6);
    painter.drawRoundedRect(QRectF(middle - 3.4, badge.top() + 16, 6.8, 17), 2, 2);
}

} // namespace

QPixmap noticePicture(qreal devicePixelRatio) {
    return pictures::paintPicture(noticePictureSize, devicePixelRatio, 100, [](QPainter& painter) {
        painter.save();
        // The emblem a little smaller, leaving the bottom right corner to the badge.
        painter.scale(0.86, 0.86);
        pictures::drawEmblem(painter);
        painter.restore();
        drawInformationBadge(painter);
    });
}

} // namespace ombrel
