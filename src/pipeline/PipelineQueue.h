#pragma once

#include "pipeline/StageDriverHost.h"

#include <QString>

namespace ombrel {

// What the pipeline needs of the job queue: its three lists of equal length, aligned by row (job
// names, the status words in the interface language, the same words in English), the listing of
// the Jobs folder that it keeps, and the "Shut down system when done" option. The queue of the
// main window and that of the command-line front end implement it.
//
// The completion step finds the finished job's row by its name, starts the job of the next row
// whatever its status, and after the last row counts the statuses for its summary; an abort that
// the user asks to remove from the queue removes its row.
class PipelineQueue : public JobStatusList {
public:
    // The row of a job name in the job list, or -1 when it is not there.
    virtual int rowOfJob(const QString& jobName) const = 0;
    virtual int rowCount() const = 0;
    virtual QString jobNameAt(int row) const = 0;
    // The status word shown in a row, in the interface language.
    virtual QString statusTextAt(int row) const = 0;
    // Removes a row from the three lists.
    virtual void removeRow(int row) = 0;
    // Reads the listing of the Jobs folder again, after a job file was deleted.
    virtual void refreshJobsListing() = 0;
    // "Shut down system when done" is checked.
    virtual bool shutDownWhenDone() const = 0;
};

// The rows whose shown status contains each translated word, for the end-of-queue summary.
struct QueueSummary {
    int done = 0;
    int aborted = 0;
    int failed = 0;
};

} // namespace ombrel
