#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace ombrel::bench {

// Ends the benchmark with the text on standard error, after the program's name.
[[noreturn]] void fail(const QString& text);

// The median; 0 for no values.
double median(std::vector<double> values);

// Wall and CPU time (user and system, the program's own children included) of one or more
// program runs, and the largest peak resident memory among them.
struct Timing {
    double wall = 0;
    double cpu = 0;
    long peakKilobytes = 0;

    void add(const Timing& run);
};

// Runs a program without a shell, its standard output thrown away (standard error kept). The
// exit code is -1 when the program could not start or was killed.
struct ChildRun : Timing {
    int exitCode = -1;
};
ChildRun runChild(const QStringList& arguments);
// The same, failing the benchmark unless the program exits 0.
ChildRun runOrFail(const QStringList& arguments);

// The CPU time of every child this process has waited for so far: around a run whose programs
// another part of the process starts and waits for.
double cpuSecondsOfChildren();

} // namespace ombrel::bench
