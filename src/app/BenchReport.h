#pragma once

class QWidget;

namespace ombrel {

class WindowContext;

// For the benchmarks of the program's start, memory and hand-over: with OMBREL_BENCH set, the
// program tells on standard output when its main window was first painted ("shown <ms>"), and
// each source it shows ("source <path>", percent-encoded); with OMBREL_BENCH_QUIT_AFTER_MS it then
// reports its resident memory ("rss_kb <n>") after that many idle milliseconds and quits. Without
// OMBREL_BENCH nothing happens.
void reportForBenchmarks(QWidget& window, WindowContext& context);

} // namespace ombrel
