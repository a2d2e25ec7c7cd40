#pragma once

namespace ombrel {

// Whether the queue page's buttons are enabled: "Start", "Stop", and "Delete", "Up" and "Down"
// together. Front ends read them again whenever the queue or the running job changes.
struct QueueButtonStates {
    bool start = false;
    bool stop = false;
    bool editing = false;
    bool operator==(const QueueButtonStates&) const = default;
};

// What the buttons follow.
struct QueueActivity {
    int jobCount = 0;
    // The stage driver runs a job: from its start until its completion step or its abort is over.
    bool jobRunning = false;
    // A job file was written after the running job started.
    bool jobAddedSinceStart = false;
};

// An empty queue offers nothing. "Stop" only while a job runs; "Start" whenever no job runs, and
// also while one runs once a job has been added after it started; "Delete", "Up" and "Down"
// whenever the queue has rows (each refuses a running or done row itself).
QueueButtonStates queueButtonStates(const QueueActivity& activity);

} // namespace ombrel
