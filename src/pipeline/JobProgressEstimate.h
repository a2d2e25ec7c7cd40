#pragma once

#include "pipeline/StageProgress.h"

#include <QtGlobal>
#include <optional>

namespace ombrel {

// How far the running job has come and how long it still needs, from the pipeline's progress
// events: the two XviD passes make up nearly all of a job's time, so the job's percentage is the
// share of the passes' time that is behind it. The second pass is not as fast as the first:
// until it runs, it is assumed to need `secondPassRatio` times the first pass's time per frame,
// a ratio learned from the last job whose passes both ran to their end. Once the second pass has
// a speed of its own, that speed counts instead.
//
// A pass's program takes a while to come up before its first frame; the second pass is assumed
// to need the first's.
//
// The copy stages around the passes (the extraction, the audio tools, the muxing) show their own
// speed; before the first pass the job stands at 0%, during the muxing at 100%.
class JobProgressEstimate {
public:
    // The second pass's time per frame over the first's for the first job of a program run: the
    // program folder's programs on 60 s of 720x576 gave 3.2 to 3.6 on a quiet machine
    // (bench_queue; 1.7 to 4.1 while other builds ran).
    static constexpr double defaultSecondPassRatio = 3.4;

    explicit JobProgressEstimate(double secondPassRatio = defaultSecondPassRatio);

    // A new job: what was measured of the last one is forgotten, the learned ratio kept.
    void jobStarted();
    void stageStarted(Stage stage);
    void progress(const StageProgress& progress);
    // When the second pass ends with all its frames done, the ratio is learned from the job.
    void stageEnded(Stage stage);

    // The stage that runs now (none before the first stage of a job).
    std::optional<Stage> stage() const { return stage_; }
    // 0 to 100, of the whole job.
    int percent() const;
    // Of the running stage, measured since its first progress line; none before two lines.
    std::optional<double> framesPerSecond() const;
    // Until the end of the second pass (in the muxing: of the muxing), at the speeds measured;
    // none before the first pass has a speed.
    std::optional<qint64> millisecondsLeft() const;
    double secondPassRatio() const { return ratio_; }

private:
    // A stage's progress lines: the first and the latest.
    struct Measure {
        std::optional<StageProgress> first;
        StageProgress last;
        // From the stage's start to its first line: the program coming up, which the second
        // pass needs as the first did.
        qint64 startupMs = 0;
        // Milliseconds per frame between the first and the latest line.
        std::optional<double> msPerFrame() const;
        qint64 framesLeft() const;
    };
    std::optional<double> firstPassMsPerFrame() const;

    double ratio_;
    std::optional<Stage> stage_;
    Measure current_;
    std::optional<Measure> firstPass_;
    std::optional<Measure> secondPass_;
};

} // namespace ombrel
