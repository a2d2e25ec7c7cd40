#pragma once

#include "cli/ProgressMeter.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace ombrel::cli {

// The progress bar of the running stage, drawn on one line of the terminal's standard error and
// kept apart from the status lines: before anything else is printed the bar's line is cleared,
// and it is drawn again with the next progress line. Without a terminal nothing is drawn.
class TerminalProgress {
public:
    TerminalProgress(QTextStream& err, bool terminal);

    // Where the stage's program stands; a new stage restarts the speed measurement.
    void progress(const QString& stage, const ProgressLine& progress);
    // The stage's program ended.
    void stageEnded();
    // Makes room for other output.
    void clearLine();

private:
    QTextStream& err_;
    bool terminal_;
    bool drawn_ = false;
    QString stage_;
    ProgressMeter meter_;
    QElapsedTimer clock_;
};

} // namespace ombrel::cli
