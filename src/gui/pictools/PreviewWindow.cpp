/*
 * Draws one image across a fixed-size tool window, and computes the single scale factor that fits
 * a picture into a screen area.
 */
#include "gui/pictools/PreviewWindow.h"

#include <QPainter>

#include <algorithm>

namespace ombrel {

// Example: 1920x1080 into 1280x1024 gives min(1, 0.667, 0.948) = 0.667. An empty size on either
// side gives 1.
double fittingScale(QSize picture, QRect workArea) {
    if (picture.isEmpty() || workArea.isEmpty()) {
        return 1;
    }
    return std::min({1.0, double(workArea.width()) / picture.width(),
                     double(workArea.height()) / picture.height()});
}

PreviewWindow::PreviewWindow(const QString& caption, bool stayOnTop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget)) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewWindow::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PreviewWindow::setClientGeometry(const QRect& client) {
    setFixedSize(client.size());
    setGeometry(client);
}

void PreviewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With no image, the background is filled; this is needed because WA_OpaquePaintEvent skips
    // the usual erase.
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    if (image_.size() == size()) {
        painter.drawImage(0, 0, image_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
    }
}

} // namespace ombrel
