#pragma once

#include "jobs/JobStatus.h"
#include "pipeline/PipelineQueue.h"
#include "pipeline/QueueSummary.h"
#include "pipeline/Stage.h"

#include <QString>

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

// What the pipeline tells the front ends (the command line, the windows) about the queue it runs.
// Every call comes on the driver's thread, in this order for each job: jobStarted, then for each
// stage stageStarted, progress (the runner's stages only), stageEnded; then jobEnded. After the
// last job, or after a stop, queueEnded. A job that cannot begin (no codec, no frame server)
// reports nothing.
class PipelineObserver {
public:
    virtual ~PipelineObserver() = default;

    // `index` the job's row in the queue and `count` the queue's rows, -1 when not known.
    virtual void jobStarted(const QString& jobName, int index, int count) {
        (void)jobName, (void)index, (void)count;
    }
    virtual void stageStarted(Stage stage, int pass) { (void)stage, (void)pass; }
    virtual void progress(const StageProgress& progress) { (void)progress; }
    virtual void stageEnded(Stage stage, int pass) { (void)stage, (void)pass; }
    virtual void jobEnded(const QString& jobName, JobStatus status) { (void)jobName, (void)status; }
    // The queue's rows counted by status.
    virtual void queueEnded(const QueueSummary& summary) { (void)summary; }
};

} // namespace ombrel
