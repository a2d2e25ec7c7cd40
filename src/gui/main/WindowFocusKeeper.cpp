#include "gui/main/WindowFocusKeeper.h"

#include <QApplication>

namespace ombrel {

QObject* WindowFocusKeeper::ownForegroundWindow() {
    return QApplication::activeWindow();
}

void WindowFocusKeeper::bringApplicationToFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        front = mainWindow_;
    }
    if (!front || !front->isVisible() || front->isMinimized()) {
        return; // a window in the tray or minimised stays where the user put it
    }
    front->raise();
    front->activateWindow();
}

} // namespace ombrel
