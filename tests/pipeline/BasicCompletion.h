#pragma once

#include "pipeline/StageDriverHost.h"

namespace ombrel {

// A test double of the completion step, doing the least one does: for a job that was not
// aborted, clears the running stage, marks the job "done" when its output file exists and nothing
// failed, "failed" otherwise, and leaves the driver idle ("Start" back to the user). It writes no
// closing lines, deletes nothing and starts no next job. The stage driver's tests run with it, to
// see the stages alone; the program runs with JobCompletion.
class BasicCompletion : public CompletionStep {
public:
    void completeJob(StageDriver& driver) override;
};

} // namespace ombrel
