/*
 * Checks queueButtonStates, the rule behind the queue's three button flags. The case names read
 * the activity as a row count, whether a job runs, and whether one was added. Start needs rows and
 * either no running job or an added one; the middle flag follows the running job alone; the third
 * needs rows.
 */
#include "queue/QueueButtonStates.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct ButtonCase {
    const char* name;
    QueueActivity activity;
    QueueButtonStates expected;
};

TEST(QueueButtonStates, FollowTheQueueAndTheRunningJob) {
    const ButtonCase cases[] = {
        {"an empty queue", {0, false, false}, {false, false, false}},
        {"an empty queue, a job added before", {0, false, true}, {false, false, false}},
        {"jobs, none running", {2, false, false}, {true, false, true}},
        {"a job running", {2, true, false}, {false, true, true}},
        {"a job added while one runs", {3, true, true}, {true, true, true}},
        {"a job running that is not in the emptied queue", {0, true, false}, {false, true, false}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queueButtonStates(c.activity), c.expected);
    }
}

} // namespace
} // namespace ombrel
