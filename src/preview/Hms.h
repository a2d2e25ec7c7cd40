#pragma once

#include <QString>

namespace ombrel {

// A time of the clip as hours:minutes:seconds, each at least two digits ("01:02:03"); hours go
// on past 99 rather than wrap into a day.
QString formatHms(qint64 seconds);

} // namespace ombrel
