#pragma once

#include "jobs/JobStatus.h"
#include "tools/ToolPresence.h"

#include <QObject>
#include <QString>

namespace ombrel {

class StageDriver;

// What the stage driver needs of the program around it. The main window answers with its
// queue and windows; the command-line front end and the tests with their own.

// The queue's statuses of its jobs, each found by its job name.
class JobStatusList {
public:
    virtual ~JobStatusList() = default;
    // The job's row shows the status from now on; a job that is not in the queue has no row.
    virtual void setJobStatus(const QString& jobName, JobStatus status) = 0;
};

// Keeps the focus with the user while minimised programs start.
class FocusKeeper {
public:
    virtual ~FocusKeeper() = default;
    // The program's own window that has the focus now, or none.
    virtual QObject* ownForegroundWindow() = 0;
    virtual void bringApplicationToFront() = 0;
};

// The completion step: the last step of every job's plan, and where every failure goes. It does
// nothing for an aborted job.
class CompletionStep {
public:
    virtual ~CompletionStep() = default;
    virtual void completeJob(StageDriver& driver) = 0;
};

} // namespace ombrel
