/*
 * Feeds progress lines into a ProgressMeter and redraws the meter in place with a carriage return
 * and an erase-to-end-of-line escape. drawn_ records whether a bar is on screen, so clearLine only
 * erases when there is something to erase.
 */
#include "cli/TerminalProgress.h"

namespace ombrel::cli {

TerminalProgress::TerminalProgress(QTextStream& err, bool terminal)
    : err_(err), terminal_(terminal) {
    clock_.start();
}

void TerminalProgress::progress(const QString& stage, const ProgressLine& progress) {
    if (stage != stage_ || !meter_.active()) {
        stage_ = stage;
        meter_.beginStage(stage, clock_.elapsed());
    }
    meter_.update(progress, clock_.elapsed());
    if (!terminal_) {
        return;
    }
    err_ << "\r\x1b[K" << meter_.text();
    err_.flush();
    drawn_ = true;
}

void TerminalProgress::stageEnded() {
    clearLine();
    meter_.clear();
    stage_.clear();
}

void TerminalProgress::clearLine() {
    if (drawn_) {
        err_ << "\r\x1b[K";
        err_.flush();
        drawn_ = false;
    }
}

} // namespace ombrel::cli
