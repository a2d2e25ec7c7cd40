#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace ombrel {

// True when someone can see a window: a display is named (DISPLAY or WAYLAND_DISPLAY) and Qt is
// not told to draw off screen, where a box would wait for a click that never comes.
bool displayAvailable(const QProcessEnvironment& environment);

// Shows a task-modal error box and returns once it is answered. It makes the application object
// itself, so it is called before any other is made, with main's arguments.
void showErrorBox(int& argc, char** argv, const QString& caption, const QString& text);

} // namespace ombrel
