#pragma once

#include "vdubmod/Progress.h"

#include <string>

namespace ombrel::vdub {

// Runs one job list: reads the whole file, checks its syntax, then carries out its statements
// in order. Throws RunnerError with the text the error window shows, or StopRequested.
void runJobList(const std::string& path, const std::string& programFolder, Progress& progress);

} // namespace ombrel::vdub
