#pragma once

#include <QString>
#include <QtGlobal>

namespace ombrel {

class MessagesInfo;

// Black bands above and below the picture that bring a W × H frame to 4:3. Both bands are equal;
// a picture narrower than 4:3 gets bands too (the difference is taken as it is, without sign).

// The height of one band: Round(|(3 × W / 4 − H) / 2|).
qint64 bordersSize(int width, int height);

// "AddBorders(0,t,0,t)".
QString bordersLine(int width, int height);

// Asked before borders are added to a frame whose ratio W / H is below 1.3: true when the command
// goes on (borders off, a ratio of 1.3 or more, or the user answered Yes).
bool bordersCheck(bool bordersEnabled, int width, int height, MessagesInfo& messages);

} // namespace ombrel
