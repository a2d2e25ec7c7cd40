/*
 * Draws the pictures of the three outside tools, each in the same 100-unit box as the emblem.
 * toolPicture picks the drawing function for the enum value and hands it to paintPicture at the
 * 48-pixel tool size and the ratio asked. The drawings share only the dark colour `ink`.
 */
#include "gui/pictures/PictureCanvas.h"
#include "gui/pictures/ProgramPictures.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace ombrel {

namespace {

const QColor ink(0x2e, 0x34, 0x3b);

// VirtualDubMod: a strip of film with three frames between its two rows of holes.
void drawFilmStrip(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(4, 18, 92, 64), 5, 5);

    painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
    // Seven holes per row at x = 9, 21, … 81; the last ends at 88, inside the strip's right edge
    // at 96.
    for (qreal x = 9; x < 92; x += 12) {
        painter.drawRoundedRect(QRectF(x, 22, 7, 7), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(x, 71, 7, 7), 1.5, 1.5);
    }

    const QColor frames[] = {QColor(0xf0, 0xa0, 0x30), QColor(0x4c, 0xa6, 0xe8),
                             QColor(0x5c, 0xb8, 0x5c)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(frames[i]);
        // Frames 25 wide at steps of 29.5: x = 9, 38.5 and 68, the last ending at 93.
        painter.drawRect(QRectF(9 + i * 29.5, 34, 25, 32));
    }
}

// XviD: a codec chip with pins on every side and a crossed mark on its top.
void drawCodecChip(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb0, 0xb4, 0xb8));
    // Five pins per side at 25, 36.5, 48, 59.5 and 71; the same offsets serve all four rows, and
    // each pin runs 14 units inward from the edge, 2 units under where the body begins.
    for (int i = 0; i < 5; ++i) {
        const qreal along = 25 + i * 11.5;
        painter.drawRect(QRectF(along, 6, 5, 14));
        painter.drawRect(QRectF(along, 80, 5, 14));
        painter.drawRect(QRectF(6, along, 14, 5));
        painter.drawRect(QRectF(80, along, 14, 5));
    }

    // The body is drawn after the pins so that it hides their inner ends.
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(18, 18, 64, 64), 6, 6);

    painter.setPen(QPen(QColor(0x6c, 0xd0, 0x4c), 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(35, 35), QPointF(65, 65));
    painter.drawLine(QPointF(65, 35), QPointF(35, 65));
}

// AviSynth: a page of script with a folded corner and indented lines of code.
void drawScriptPage(QPainter& painter) {
    QPainterPath page;
    // The page outline is a rectangle from x 16 to 84 with its top right corner cut from (64, 4)
    // to (84, 24).
    page.moveTo(16, 4);
    page.lineTo(64, 4);
    page.lineTo(84, 24);
    page.lineTo(84, 96);
    page.lineTo(16, 96);
    page.closeSubpath();
    QLinearGradient paper(0, 4, 0, 96);
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(0xe4, 0xe8, 0xee));
    painter.setPen(QPen(QColor(0x6a, 0x74, 0x80), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(paper);
    painter.drawPath(page);

    // The fold is an open path; drawPath fills it as if closed, giving the triangle (64, 4), (64,
    // 24), (84, 24), while its diagonal edge is stroked by the page outline.
    QPainterPath fold;
    fold.moveTo(64, 4);
    fold.lineTo(64, 24);
    fold.lineTo(84, 24);
    painter.setBrush(QColor(0xc8, 0xce, 0xd6));
    painter.drawPath(fold);

    struct Line {
        qreal indent;
        qreal length;
        QColor colour;
    };
    const Line lines[] = {
        {0, 34, QColor(0x2a, 0x6f, 0xc9)},  {0, 48, QColor(0x6a, 0x74, 0x80)},
        {10, 38, QColor(0xc6, 0x28, 0x28)}, {10, 30, QColor(0x6a, 0x74, 0x80)},
        {0, 44, QColor(0x5c, 0xb8, 0x5c)},  {0, 26, QColor(0x6a, 0x74, 0x80)},
    };
    qreal y = 34;
    for (const Line& line : lines) {
        painter.setPen(QPen(line.colour, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(26 + line.indent, y), QPointF(26 + line.indent + line.length, y));
        y += 11;
    }
}

} // namespace

QPixmap toolPicture(ToolPicture tool, qreal devicePixelRatio) {
    switch (tool) {
    case ToolPicture::VirtualDubMod:
        return pictures::paintPicture(toolPictureSize, devicePixelRatio, 100, drawFilmStrip);
    case ToolPicture::XviD:
        return pictures::paintPicture(toolPictureSize, devicePixelRatio, 100, drawCodecChip);
    case ToolPicture::AviSynth:
        return pictures::paintPicture(toolPictureSize, devicePixelRatio, 100, drawScriptPage);
    }
    // Reached only for a value outside the enum, giving a null pixmap.
    return {};
}

} // namespace ombrel
