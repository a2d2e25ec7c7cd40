/*
 * Shows the latest frame: showFrame stores it and schedules a repaint, and paintEvent fills black
 * when there is none, draws at 1:1 when sizes match or scales smoothly otherwise, counting each
 * new frame number once.
 */
#include "gui/preview/FrameWidget.h"

#include "gui/preview/PlayerControlNames.h"

#include <QPainter>

namespace ombrel {

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(playercontrols::picture));
    // Every paint covers the whole widget, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void FrameWidget::showFrame(const QImage& frame, int number) {
    frame_ = frame;
    number_ = number;
    update();
}

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (frame_.size() == size()) {
        painter.drawImage(0, 0, frame_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame_);
    }
    // Repaints of the same frame number are not counted again.
    if (number_ != lastPainted_) {
        lastPainted_ = number_;
        ++painted_;
    }
}

} // namespace ombrel
