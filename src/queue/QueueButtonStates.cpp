/*
 * Derives the Start, Stop and editing buttons from the job count, a running job, and a job added
 * since it started.
 */
#include "queue/QueueButtonStates.h"

namespace ombrel {

QueueButtonStates queueButtonStates(const QueueActivity& activity) {
    const bool hasJobs = activity.jobCount > 0;
    return {hasJobs && (!activity.jobRunning || activity.jobAddedSinceStart), activity.jobRunning,
            hasJobs};
}

} // namespace ombrel
