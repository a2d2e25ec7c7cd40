#pragma once

#include "platform/ProcessComponent.h"

#include <QString>
#include <optional>

namespace ombrel {

// The priority a job's programs run at. A job carries it as a word of its job file, the
// "Process priority" list shows it at a position of its own order, and the programs get it as a
// nice value through the process component; every one of these forms is converted here.
enum class ProcessPriority { Idle, Normal, High, RealTime };

// The "Process priority" list's order: Idle, Normal, Real time, High (positions 0 to 3).
std::optional<ProcessPriority> processPriorityAtListPosition(int position);
int listPosition(ProcessPriority priority);

// The job file's word: "Idle", "Normal", "High", "Real Time", in English whatever the interface
// language.
QString processPriorityWord(ProcessPriority priority);
// The priority of a job file's word (exactly one of the four), or none.
std::optional<ProcessPriority> processPriorityFromWord(const QString& word);

// The process component's priority class, which starts the program at its nice value.
ProcessComponent::Priority processComponentPriority(ProcessPriority priority);
// 19, 0, -10, -20.
int niceValue(ProcessPriority priority);

} // namespace ombrel
