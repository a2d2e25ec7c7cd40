#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace ombrel {

// The factor that fits a picture of `picture` pixels into `workArea` (1 when it fits already):
// one factor for both directions, so a tool's anchoring arithmetic holds in scaled pixels.
double fittingScale(QSize picture, QRect workArea);

// The preview window of a picture tool: a fixed-size window without title-bar buttons that shows
// an image stretched over its client area. The tool decides the client geometry and the image.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(const QString& caption, bool stayOnTop, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // Places the client area (screen coordinates) and fixes its size.
    void setClientGeometry(const QRect& client);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace ombrel
