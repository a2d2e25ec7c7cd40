#pragma once

#include <functional>

class QWidget;

namespace ombrel {

// Runs `work` once, right after `window` has been painted for the first time: for what the user
// does not need to see the window (its icon in the task bar, reports), so the window itself
// comes up first.
void runAfterFirstPaint(QWidget& window, std::function<void()> work);

} // namespace ombrel
