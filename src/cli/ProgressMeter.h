#pragma once

#include "progress/ProgressLine.h"

#include <QString>
#include <optional>

namespace ombrel::cli {

// The progress of the running stage as the terminal shows it: the stage, a bar, the percentage,
// frames per second since the stage began and the time left at that speed.
class ProgressMeter {
public:
    // A new stage begins; its speed is measured from here.
    void beginStage(const QString& stage, qint64 nowMs);
    void update(const ProgressLine& progress, qint64 nowMs);
    void clear() { stage_.clear(); }

    bool active() const { return !stage_.isEmpty(); }
    int percent() const;
    // Frames per second since the stage's first progress line; none before two lines.
    std::optional<double> framesPerSecond() const;
    std::optional<qint64> secondsLeft() const;

    // "First pass   [##########..........]  50%   87.3 fps  0:12 left", `barWidth` characters
    // between the brackets.
    QString text(int barWidth = 30) const;

private:
    QString stage_;
    std::optional<ProgressLine> first_;
    qint64 firstMs_ = 0;
    ProgressLine last_;
    qint64 lastMs_ = 0;
};

// "m:ss", or "h:mm:ss" from an hour on.
QString clockText(qint64 seconds);

} // namespace ombrel::cli
