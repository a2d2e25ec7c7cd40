#pragma once

#include "pipeline/Stage.h"

#include <QtGlobal>

namespace ombrel {

// Where a stage's program stands, from the runner's progress lines. With the elapsed times a
// front end shows the speed and the time left, and across the two passes (pass of passCount) the
// time left for the whole encoding.
struct StageProgress {
    Stage stage = Stage::VideoExtract;
    int pass = 0; // passNumber(stage)
    long long framesDone = 0;
    long long framesTotal = 0;
    qint64 stageElapsedMs = 0; // since the stage's program started
    qint64 jobElapsedMs = 0;   // since the job started
};

} // namespace ombrel
