#pragma once

#include "platform/NumberFormat.h"

#include <QString>

namespace ombrel {

class JobLog;
struct JobSettings;

// What the log header tells beyond the job file.
struct LogHeaderFacts {
    QString osDescription; // the operating-system line
    QString ombrelVersion; // the executable's file version as "major.minor.release"
    NumberFormat numbers;  // the user's decimal separator for the sizes in megabytes
};

// The first lines of every job log: "Getting informations..." and one detail line per fact of
// the job, each followed by an empty line, the optional ones by the job's settings.
void writeLogHeader(JobLog& log, const JobSettings& job, const LogHeaderFacts& facts);

// A byte count as megabytes in the log: the count rounded to an integer, divided by 1024 twice,
// two decimals ("83.17"), exponent notation only past six integer digits.
QString megabytesText(double bytes, const NumberFormat& numbers);

} // namespace ombrel
