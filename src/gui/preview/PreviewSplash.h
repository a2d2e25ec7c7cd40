#pragma once

#include <QWidget>

namespace ombrel {

// "Please wait...": a small window in the middle of the screen while the player loads the clip.
class PreviewSplash : public QWidget {
    Q_OBJECT
public:
    explicit PreviewSplash(QWidget* parent = nullptr);

    // Shows the window and paints it at once: the player's loading blocks the event loop.
    void showPainted();
};

} // namespace ombrel
