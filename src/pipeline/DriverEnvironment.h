#pragma once

#include "pipeline/JobLog.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberFormat.h"

#include <QString>
#include <chrono>

namespace ombrel {

// What the stage driver and a job's steps take from the machine they run on.
struct DriverEnvironment {
    QString programFolder; // holds Azid/azid and Lame/lame
    QString osDescription;
    QString ombrelVersion; // "major.minor.release"
    NumberFormat numbers;
    DateTimeFormat dates;
    Clock clock; // none: the system clock
    // The pause after starting azid or lame, giving the program time to come up before the
    // focus is taken back.
    std::chrono::milliseconds audioToolPause{500};

    // This machine, this user, this program.
    static DriverEnvironment system();
};

} // namespace ombrel
