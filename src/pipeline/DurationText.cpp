#include "pipeline/DurationText.h"

#include "platform/Round.h"

namespace ombrel {

qint64 wholeSecondsBetween(const QDateTime& from, const QDateTime& to) {
    // A clock set back during the job must not give a negative duration.
    return qMax<qint64>(0, Round(double(from.msecsTo(to)) / 1000.0));
}

QString durationText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 rest = seconds % 3600;
    return QStringLiteral("%1 hr %2 min. %3 sec.").arg(hours).arg(rest / 60).arg(rest % 60);
}

} // namespace ombrel
