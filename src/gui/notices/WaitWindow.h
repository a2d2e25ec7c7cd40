#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

class QLabel;

namespace ombrel {

// The wait window of the tool search at start-up: a small window in the middle of the screen,
// above every other, saying that Ombrel searches for its tools. It frees itself when closed;
// NoticeWindows creates it and the warnings of the search are shown over it.
class WaitWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize clientSize{418, 87};
    static constexpr QColor searchingColour{0x00, 0x00, 0x00};

    // The colour of the upper line: black, as designed, on a light window; on the dark window of
    // a dark desktop theme, where black could not be read, the theme's own text colour.
    static QColor searchingTextColour(const QPalette& palette);
    static constexpr QColor waitColour{0xFF, 0x00, 0x00};

    explicit WaitWindow(QWidget* parent = nullptr);

    // Puts the window in the middle of its screen.
    void placeInTheMiddle();

signals:
    // The window has closed and is about to free itself.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslate();
    void colourSearchingText();

    QLabel* searching_;
    QLabel* wait_;
};

} // namespace ombrel
