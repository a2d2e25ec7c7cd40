#pragma once

#include <string>
#include <vector>

namespace ombrel::bench {

// One finished program run: its wall time, its CPU time (user and system, its own children
// included) and its peak resident memory.
struct ChildRun {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

// Runs a program without a shell, its standard output thrown away (standard error kept).
ChildRun runChild(const std::vector<std::string>& arguments);

} // namespace ombrel::bench
