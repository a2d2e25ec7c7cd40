#pragma once

#include "jobs/ProcessPriority.h"
#include "pipeline/FileStamp.h"
#include "pipeline/JobFailure.h"
#include "pipeline/Stage.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace ombrel {

// The values the stage driver keeps between the stages of the running job (one set: one job runs
// at a time). Everything else about the job is in its settings, read when it starts. The
// driver owns them and changes them through its methods; the other parts read them.
struct JobRuntime {
    // The first job after the program's start runs at idle priority; a job with another priority
    // word keeps the last one.
    ProcessPriority processPriority = ProcessPriority::Idle;
    QDateTime jobStartTime;
    QString logFolder;   // the output's folder, without a trailing "/"
    QString logBaseName; // the output's name without its extension
    // The file index ("0" or "1") of the audio stream a step took up last, kept from one job to
    // the next.
    QString lastAudioIndex;
    qint64 xvidTargetKb = 0;

    // Stopped by the user, or because the program closes (then nothing is asked).
    bool aborted = false;
    bool programClosing = false;
    JobFailures failures;

    // The output file as it was when the job started: a file that is still the same when the job
    // ends was not written by it, and counts as missing.
    FileStamp outputAtStart;
    // The source as the job found it at its start; a job that never got that far has none.
    FileStamp sourceAtStart;

    // The stage whose start is complete and whose program has not ended.
    std::optional<Stage> runningStage;

    // The text of the runner's error window, caught by the error watch.
    QString vdmErrorText;
};

} // namespace ombrel
