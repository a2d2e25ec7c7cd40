/*
 * Turns the progress events of a job's stages into a whole-job percentage and a time left.
 * progress keeps the first and latest line of the running stage in current_ and copies that
 * measure into firstPass_ or secondPass_. stageEnded learns the pass-speed ratio from a job whose
 * passes both finished. percent and millisecondsLeft weigh frames by each pass's milliseconds per
 * frame and fall back to the ratio where a pass has no speed yet. jobStarted must run at each
 * job's start, so that the last job's passes do not count.
 */
#include "pipeline/JobProgressEstimate.h"

#include <algorithm>
#include <cmath>

namespace ombrel {

std::optional<double> JobProgressEstimate::Measure::msPerFrame() const {
    // There is no value unless both frames and elapsed time grew between the first and the latest
    // line. Example: 100 frames at 2000 ms, then 300 frames at 6000 ms, give 4000 / 200 = 20 ms
    // per frame.
    if (!first || last.framesDone <= first->framesDone ||
        last.stageElapsedMs <= first->stageElapsedMs) {
        return std::nullopt;
    }
    return double(last.stageElapsedMs - first->stageElapsedMs) /
           double(last.framesDone - first->framesDone);
}

qint64 JobProgressEstimate::Measure::framesLeft() const {
    return std::max<qint64>(0, last.framesTotal - last.framesDone);
}

JobProgressEstimate::JobProgressEstimate(double secondPassRatio) : ratio_(secondPassRatio) {}

void JobProgressEstimate::jobStarted() {
    stage_.reset();
    current_ = {};
    firstPass_.reset();
    secondPass_.reset();
}

void JobProgressEstimate::stageStarted(Stage stage) {
    stage_ = stage;
    current_ = {};
}

void JobProgressEstimate::progress(const StageProgress& progress) {
    if (stage_ != progress.stage) {
        stageStarted(progress.stage);
    }
    if (!current_.first) {
        // The elapsed time at the stage's first line is its startup time, and a later restart of
        // the count does not reset it.
        current_.startupMs = progress.stageElapsedMs;
    }
    // A program that starts counting again (or another total) is measured from there.
    if (!current_.first || progress.framesDone < current_.last.framesDone ||
        progress.framesTotal != current_.first->framesTotal) {
        current_.first = progress;
    }
    current_.last = progress;
    if (progress.stage == Stage::FirstPass) {
        firstPass_ = current_;
    } else if (progress.stage == Stage::SecondPass) {
        secondPass_ = current_;
    }
}

void JobProgressEstimate::stageEnded(Stage stage) {
    if (stage != Stage::SecondPass || !firstPass_ || !secondPass_ || firstPass_->framesLeft() > 0 ||
        secondPass_->framesLeft() > 0) {
        return;
    }
    const std::optional<double> first = firstPass_->msPerFrame();
    const std::optional<double> second = secondPass_->msPerFrame();
    // A first pass measured at zero speed would divide by zero, so the ratio is kept as it was.
    if (first && second && *first > 0) {
        ratio_ = *second / *first;
    }
}

std::optional<double> JobProgressEstimate::firstPassMsPerFrame() const {
    if (firstPass_) {
        if (const std::optional<double> measured = firstPass_->msPerFrame()) {
            return measured;
        }
    }
    // A first pass too short to be measured: the second's speed tells it.
    if (secondPass_ && ratio_ > 0) {
        if (const std::optional<double> second = secondPass_->msPerFrame()) {
            return *second / ratio_;
        }
    }
    return std::nullopt;
}

int JobProgressEstimate::percent() const {
    if (!stage_ || (passNumber(*stage_) == 0 && !secondPass_ && !firstPass_)) {
        return 0;
    }
    // Outside the passes, once the second pass has been seen (the muxing), the job stands at 100.
    if (passNumber(*stage_) == 0 && secondPass_) {
        return 100;
    }
    if (!firstPass_) {
        return 0;
    }
    // Without a first-pass speed, each first-pass frame weighs 1, and second-pass frames weigh
    // ratio_ until that pass has a speed of its own. Example: 1000 frames in each pass, ratio 3.4
    // and 500 first-pass frames done give floor(500 * 100 / 4400) = 11.
    const double s1 = firstPassMsPerFrame().value_or(1.0);
    const double s2 =
        (secondPass_ ? secondPass_->msPerFrame() : std::nullopt).value_or(ratio_ * s1);
    const qint64 frames1 = firstPass_->last.framesTotal;
    const qint64 frames2 = secondPass_ ? secondPass_->last.framesTotal : frames1;
    const qint64 done1 = firstPass_->last.framesDone;
    const qint64 done2 = secondPass_ ? secondPass_->last.framesDone : 0;
    const double total = double(frames1) * s1 + double(frames2) * s2;
    if (total <= 0) {
        return 0;
    }
    const double done =
        double(std::min(done1, frames1)) * s1 + double(std::min(done2, frames2)) * s2;
    return int(std::clamp(std::floor(done * 100.0 / total), 0.0, 100.0));
}

std::optional<double> JobProgressEstimate::framesPerSecond() const {
    const std::optional<double> ms = current_.msPerFrame();
    if (!ms || *ms <= 0) {
        return std::nullopt;
    }
    return 1000.0 / *ms;
}

std::optional<qint64> JobProgressEstimate::millisecondsLeft() const {
    if (!stage_) {
        return std::nullopt;
    }
    if (passNumber(*stage_) == 0) {
        // Only the muxing after the passes knows what it still needs: its own frames.
        const std::optional<double> ms = current_.msPerFrame();
        if (!secondPass_ || !ms) {
            return std::nullopt;
        }
        return qint64(std::llround(double(current_.framesLeft()) * *ms));
    }
    const std::optional<double> s1 = firstPassMsPerFrame();
    if (!s1 || !firstPass_) {
        return std::nullopt;
    }
    if (*stage_ == Stage::FirstPass) {
        // During the first pass the time left is its remaining frames, plus a second-pass startup
        // assumed equal to the first's, plus all second-pass frames at ratio_ times the first's
        // time per frame.
        const double left = double(firstPass_->framesLeft()) * *s1 + double(firstPass_->startupMs) +
                            double(firstPass_->last.framesTotal) * ratio_ * *s1;
        return qint64(std::llround(left));
    }
    if (!secondPass_) {
        return qint64(std::llround(double(firstPass_->startupMs) +
                                   double(firstPass_->last.framesTotal) * ratio_ * *s1));
    }
    const std::optional<double> s2 = secondPass_->msPerFrame();
    return qint64(std::llround(double(secondPass_->framesLeft()) * s2.value_or(ratio_ * *s1)));
}

} // namespace ombrel
