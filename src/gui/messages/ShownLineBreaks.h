#pragma once

#include <QString>

namespace ombrel {

// A stored text as a message box shows it: each "\r\n" or "\n\r" pair, and each lone "\r" or
// "\n", becomes one line feed, so texts written with the line ends of either platform show one
// line break where their writer meant one.
QString shownLineBreaks(const QString& text);

} // namespace ombrel
