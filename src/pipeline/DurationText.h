#pragma once

#include <QDateTime>
#include <QString>

namespace ombrel {

// The whole seconds from `from` to `to`, rounded (a half to the even neighbour); never negative.
qint64 wholeSecondsBetween(const QDateTime& from, const QDateTime& to);

// A duration as the job log shows it: "%d hr %d min. %d sec." (3725 s: "1 hr 2 min. 5 sec.").
QString durationText(qint64 seconds);

} // namespace ombrel
