#pragma once

#include "jobs/JobStatus.h"
#include "pipeline/StageDriverHost.h"

#include <QString>

namespace ombrel {

// What the pipeline needs of the job queue: its rows in order (a job name and its status each),
// the listing of the Jobs folder that it keeps, and the "Shut down system when done" option. The
// queue of the main window and that of the command-line front end implement it.
//
// The completion step finds the finished job's row by its name, starts the job of the next row
// whatever its status, and after the last row counts the statuses for its summary; an abort that
// the user asks to remove from the queue removes its row.
class PipelineQueue : public JobStatusList {
public:
    // The row of a job name in the job list, or -1 when it is not there.
    virtual int rowOfJob(const QString& jobName) const = 0;
    // The number of rows (jobs) in the queue.
    virtual int jobCount() const = 0;
    virtual QString jobNameAt(int row) const = 0;
    virtual JobStatus statusAt(int row) const = 0;
    // The status word shown in a row, in the interface language.
    virtual QString statusTextAt(int row) const = 0;
    // Removes a row with its job name and status.
    virtual void removeRow(int row) = 0;
    // Reads the listing of the Jobs folder again, after a job file was deleted.
    virtual void refreshJobsListing() = 0;
    // "Shut down system when done" is checked.
    virtual bool shutDownWhenDone() const = 0;
};

} // namespace ombrel
