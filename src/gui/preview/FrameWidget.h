#pragma once

#include <QImage>
#include <QWidget>

namespace ombrel {

// The player's picture: the latest frame, drawn over the whole widget on black.
class FrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrameWidget(QWidget* parent = nullptr);

    void showFrame(const QImage& frame, int number);
    int frameNumber() const { return number_; }
    const QImage& frame() const { return frame_; }
    // How many pictures were painted since the widget was made.
    int paintedFrames() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    int number_ = -1;
    int painted_ = 0;
    int lastPainted_ = -1;
};

} // namespace ombrel
