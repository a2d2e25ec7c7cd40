#pragma once

#include "pipeline/StageDriverHost.h"

namespace ombrel {

// The least a completion step does: for a job that was not aborted, clears the running flags,
// marks the job "done" when its output file exists and nothing failed, "failed" otherwise, and
// hands "Start" back to the user. It writes no closing lines, deletes nothing and starts no next
// job. The stage driver's tests run with it, to see the stages alone; the program runs with
// JobCompletion.
class BasicCompletion : public CompletionStep {
public:
    void JvCreateProcess6Terminate(StageDriver& driver, QObject* sender, int exitCode) override;
};

} // namespace ombrel
