#pragma once

#include "jobs/JobQueue.h"

namespace ombrel::test {

// The queue page's buttons as plain flags.
struct RecordingButtons : QueueControls {
    void setStartEnabled(bool enabled) override { start = enabled; }
    void setEditingEnabled(bool enabled) override { editing = enabled; }

    bool start = false;
    bool editing = false;
};

} // namespace ombrel::test
