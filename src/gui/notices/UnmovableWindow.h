#pragma once

class QWidget;

namespace ombrel {

// Asks the window manager to offer no way of moving the shown `window` (neither dragging its
// title bar nor a "Move" menu item); only closing stays. Done through the Motif window manager
// hints on X11, which most window managers honour; elsewhere (Wayland, the offscreen platform)
// there is no such request and nothing happens. Call it after every show: Qt writes its own
// hints again whenever the window's flags change.
void keepUserFromMoving(QWidget* window);

} // namespace ombrel
