/*
 * Checks that each of the four process priorities converts to and from its list position in the
 * window, its job-file word, the process component's priority and a nice value. It also checks
 * that any other word or position is refused.
 */
#include "jobs/ProcessPriority.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// One row per priority. The list positions do not follow strength: High comes after Real Time.
struct PriorityCase {
    ProcessPriority priority;
    int listPosition;
    const char* word;
    ProcessComponent::Priority component;
    int nice;
};

void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << '"' << c.word << "\" at list position " << c.listPosition << ", nice " << c.nice;
}

class ProcessPriorityForms : public ::testing::TestWithParam<PriorityCase> {};

// Every form of a priority leads back to it: the list position the window shows, the job file's
// word and the nice value its programs get.
TEST_P(ProcessPriorityForms, ConvertBothWays) {
    const PriorityCase& c = GetParam();
    EXPECT_EQ(listPosition(c.priority), c.listPosition);
    EXPECT_EQ(processPriorityAtListPosition(c.listPosition), c.priority);
    EXPECT_EQ(processPriorityWord(c.priority), QLatin1String(c.word));
    EXPECT_EQ(processPriorityFromWord(QLatin1String(c.word)), c.priority);
    EXPECT_EQ(processComponentPriority(c.priority), c.component);
    EXPECT_EQ(niceValue(c.priority), c.nice);
}

INSTANTIATE_TEST_SUITE_P(
    EachPriority, ProcessPriorityForms,
    ::testing::Values(
        PriorityCase{ProcessPriority::Idle, 0, "Idle", ProcessComponent::Priority::Idle, 19},
        PriorityCase{ProcessPriority::Normal, 1, "Normal", ProcessComponent::Priority::Normal, 0},
        PriorityCase{ProcessPriority::RealTime, 2, "Real Time",
                     ProcessComponent::Priority::RealTime, -20},
        PriorityCase{ProcessPriority::High, 3, "High", ProcessComponent::Priority::High, -10}),
    [](const ::testing::TestParamInfo<PriorityCase>& info) {
        // Test names must be identifiers, so the space in "Real Time" is dropped.
        return std::string(processPriorityWord(info.param.priority).remove(u' ').toLatin1());
    });

TEST(ProcessPriority, OnlyTheFourWordsAndPositionsAreKnown) {
    // Words must match exactly: case, inner spacing and leading spaces all count.
    for (const char* word : {"", "idle", "IDLE", "RealTime", "Real time", "Lowest", " High"}) {
        EXPECT_FALSE(processPriorityFromWord(QLatin1String(word))) << word;
    }
    // Only positions 0 to 3 exist.
    for (int position : {-1, 4, 100}) {
        EXPECT_FALSE(processPriorityAtListPosition(position)) << position;
    }
}

} // namespace
} // namespace ombrel
