#pragma once

#include "pipeline/JobLog.h"

#include <functional>

namespace ombrel {

class MessagesInfo;

// Writes the running job's log file after each step. A log that cannot be written is reported
// to the user through an error box once per job, not at every step that follows.
class JobLogSaver {
public:
    JobLogSaver(JobLog& log, MessagesInfo& messages) : log_(log), messages_(messages) {}

    // A new job: its first failure is reported again.
    void beginJob() { failureReported_ = false; }
    // False when the file could not be written; then `failed` runs before the user is told (the
    // error box runs an event loop of its own, in which the job must already know).
    bool save(const std::function<void()>& failed);

private:
    JobLog& log_;
    MessagesInfo& messages_;
    bool failureReported_ = false;
};

} // namespace ombrel
