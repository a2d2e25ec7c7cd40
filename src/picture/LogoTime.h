#pragma once

#include <QtGlobal>

namespace ombrel {

// A number of seconds split as the logo window shows it: 'H' hours, 'M' the minutes of the hour,
// 'S' the seconds of the minute; any other part is 0.
int timePart(qint64 seconds, char part);

// Hours, minutes and seconds as one number of seconds.
inline qint64 totalSeconds(int hours, int minutes, int seconds) {
    return qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
}

} // namespace ombrel
