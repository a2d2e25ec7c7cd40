/*
 * Formats a second count as zero-padded hours, minutes and seconds; negative input gives 00:00:00.
 */
#include "preview/Hms.h"

namespace ombrel {

QString formatHms(qint64 seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    const qint64 hours = seconds / 3600;
    // For 3725 seconds, hours is 1, minutes is 62 - 60 = 2 and seconds is 5, giving 01:02:05.
    const qint64 minutes = seconds / 60 - hours * 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace ombrel
