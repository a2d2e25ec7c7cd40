#pragma once

#include <QFont>

namespace ombrel {

// The font of the notice and wait windows: Liberation Sans, the metric twin of the font their
// layout was made for, else the desktop's sans serif; sized in pixels, as the layout is.
QFont noticeFont(int pixelSize, bool bold = false);

} // namespace ombrel
