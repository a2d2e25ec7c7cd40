#pragma once

#include "pipeline/StageDriverHost.h"

namespace ombrel {

// The least a completion step does: for a job that was not aborted, clears the running flags,
// marks the job "done" when its output file exists and nothing failed, "failed" otherwise, and
// hands "Start" back to the user. It writes no closing lines, deletes nothing and starts no next
// job; the full completion step of the muxing stage takes its place.
class BasicCompletion : public CompletionStep {
public:
    void JvCreateProcess6Terminate(StageDriver& driver, QObject* sender, int exitCode) override;
};

} // namespace ombrel
