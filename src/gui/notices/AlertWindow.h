#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace ombrel {

// The notice window: a small green, slightly transparent window that stays on top with a picture
// and one red text. The text turns black while the pointer is over the window, and a click on it
// closes the window, which frees itself. NoticeWindows creates, places and times it.
class AlertWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize clientSize{326, 204};
    static constexpr QColor background{0xC0, 0xDC, 0xC0}; // money green
    static constexpr QColor restingText{0xFF, 0x00, 0x00};
    static constexpr QColor hoveredText{0x00, 0x00, 0x00};
    static constexpr int opacity = 220; // of 255

    explicit AlertWindow(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    // Puts the window's frame at the bottom right of its screen's work area, and keeps it there
    // when the window manager frames the window after it is shown.
    void placeAtWorkAreaCorner();

signals:
    // The window has closed and is about to free itself.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void setTextColour(const QColor& colour);

    QLabel* picture_;
    QLabel* text_;
    // The frame size the window was last put into the corner with; invalid while not put there.
    QSize cornerFrame_;
};

} // namespace ombrel
