/*
 * Holds the helpers the benchmarks share: ending with an error, a median, summing timings, and
 * running a program while taking its own wall time, CPU time and peak memory. runChild spawns the
 * program with its standard output sent to /dev/null, then waits for that one child with wait4,
 * whose usage figures fill the ChildRun. runOrFail adds the exit-code check on top.
 * cpuSecondsOfChildren reads the totals of every child waited for so far instead.
 */
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace ombrel::bench {

void fail(const QString& text) {
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", qPrintable(program.isEmpty() ? "bench" : program),
                 qPrintable(text));
    std::exit(1);
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the two middle values: {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Timing::add(const Timing& run) {
    wall += run.wall;
    cpu += run.cpu;
    // Wall and CPU times add up over runs, but the peak memory is the largest single run's, not a
    // sum.
    peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
}

namespace {

double cpuSeconds(const rusage& usage) {
    // Seconds and microseconds are summed separately, so a microsecond total above 1e6 still
    // divides into the right seconds.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

double cpuSecondsOfChildren() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return cpuSeconds(usage);
}

ChildRun runChild(const QStringList& arguments) {
    // posix_spawn and wait4 rather than QProcess: wait4 gives this child's own CPU time and peak
    // memory, which the process-wide children's figures would mix with earlier runs.
    std::vector<std::string> texts;
    for (const QString& argument : arguments) {
        texts.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is reopened on /dev/null in the child only; standard error stays shared with
    // this process.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0], and the child gets this process's environment.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // When the program cannot start, run keeps its zero times and an exit code of -1.
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 is retried only when a signal interrupts it.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = cpuSeconds(usage);
    // On Linux, ru_maxrss is given in kilobytes.
    run.peakKilobytes = usage.ru_maxrss;
    // A child ended by a signal gets -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ChildRun runOrFail(const QStringList& arguments) {
    const ChildRun run = runChild(arguments);
    if (run.exitCode != 0) {
        fail(QStringLiteral("%1 failed (exit %2)").arg(arguments.join(u' ')).arg(run.exitCode));
    }
    return run;
}

} // namespace ombrel::bench
