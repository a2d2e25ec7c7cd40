/*
 * Measures one stage from two points. beginStage clears the baseline, and update keeps the first
 * and the latest progress line with their times. percent, framesPerSecond and secondsLeft are
 * derived from those two points, and text formats them into one terminal line.
 */
#include "cli/ProgressMeter.h"

#include <algorithm>
#include <cmath>

namespace ombrel::cli {

void ProgressMeter::beginStage(const QString& stage, qint64 nowMs) {
    stage_ = stage;
    first_.reset();
    firstMs_ = nowMs;
    last_ = {};
    lastMs_ = nowMs;
}

void ProgressMeter::update(const ProgressLine& progress, qint64 nowMs) {
    // The baseline restarts when the count goes backwards or the total changes. A restarted count
    // is then measured afresh instead of giving a negative or mixed speed.
    if (!first_ || progress.done < first_->done || progress.total != first_->total) {
        first_ = progress;
        firstMs_ = nowMs;
    }
    last_ = progress;
    lastMs_ = nowMs;
}

int ProgressMeter::percent() const {
    if (last_.total <= 0) {
        return 0;
    }
    // Example: 450 of 900 frames gives 50. A done count above the total is clamped to 100, and a
    // total of zero gives 0.
    return int(std::clamp<qint64>(last_.done * 100 / last_.total, 0, 100));
}

std::optional<double> ProgressMeter::framesPerSecond() const {
    if (!first_ || lastMs_ <= firstMs_ || last_.done <= first_->done) {
        return std::nullopt;
    }
    // Example: from 100 frames at 2000 ms to 1000 frames at 12000 ms, this gives 900 * 1000 /
    // 10000 = 90 fps.
    return double(last_.done - first_->done) * 1000.0 / double(lastMs_ - firstMs_);
}

std::optional<qint64> ProgressMeter::secondsLeft() const {
    const std::optional<double> fps = framesPerSecond();
    if (!fps || *fps <= 0) {
        return std::nullopt;
    }
    // The result is rounded up, so any frames still left show as at least one second.
    return qint64(std::ceil(double(std::max<qint64>(last_.total - last_.done, 0)) / *fps));
}

QString clockText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 rest = seconds % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QChar(u'0'))
            .arg(rest, 2, 10, QChar(u'0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QChar(u'0'));
}

QString ProgressMeter::text(int barWidth) const {
    // Example: 50% of a 30-wide bar fills 15 characters with # and leaves 15 dots.
    const int filled = percent() * barWidth / 100;
    const QString bar = QString(filled, u'#') + QString(barWidth - filled, u'.');
    const std::optional<double> fps = framesPerSecond();
    const std::optional<qint64> left = secondsLeft();
    return QStringLiteral("%1 [%2] %3%  %4 fps  %5 left")
        .arg(stage_, -12)
        .arg(bar)
        .arg(percent(), 3)
        .arg(fps ? QString::number(*fps, 'f', 1) : QStringLiteral("--"), 6)
        .arg(left ? clockText(*left) : QStringLiteral("--:--"));
}

} // namespace ombrel::cli
