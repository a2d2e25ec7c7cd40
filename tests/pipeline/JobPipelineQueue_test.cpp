#include "JobPipelineFixture.h"

namespace ombrel::testing_pipeline {
namespace {

TEST(NewFileSizeLine, GivesKilobytesRoundedAndTheirMegabytes) {
    EXPECT_EQ(newFileSizeLine(734003200, NumberFormat::c()),
              QStringLiteral("New AVI file size: 716800 Kbytes / 700.00 MB"));
    // 1.5 and 2.5 KB: halves to the even neighbour.
    EXPECT_EQ(newFileSizeLine(1536, NumberFormat::c()),
              QStringLiteral("New AVI file size: 2 Kbytes / 0.00 MB"));
    EXPECT_EQ(newFileSizeLine(2560, NumberFormat::c()),
              QStringLiteral("New AVI file size: 2 Kbytes / 0.00 MB"));
    EXPECT_EQ(newFileSizeLine(5 * 1048576 + 512 * 1024, NumberFormat{u',', u'.'}),
              QStringLiteral("New AVI file size: 5632 Kbytes / 5,50 MB"));
}

class JobPipelineQueue : public JobPipelineTest {
protected:
    JobPipelineQueue() { settings.audio1.reset(); }
};

// Each completion starts the next row, whatever its status; after the last row the summary
// counts every row, also one aborted in an earlier run.
TEST_F(JobPipelineQueue, RunsTheFollowingRowsAndSummarisesTheWholeQueue) {
    JobSettings aborted = jobSettings(QStringLiteral("old"));
    aborted.audio1.reset();
    addJob(aborted, QStringLiteral("aborted"));
    addJob(settings);
    JobSettings missing = jobSettings(QStringLiteral("missing"));
    missing.audio1.reset();
    addJob(missing);
    ASSERT_TRUE(QFile::remove(missing.source));
    JobSettings again = jobSettings(QStringLiteral("again"));
    again.audio1.reset();
    addJob(again, QStringLiteral("done"));

    runQueueFrom(1);

    EXPECT_EQ(program.statusChanges,
              (QStringList{"film_new=running...", "film_new=done", "missing_new=running...",
                           "missing_new=failed", "again_new=running...", "again_new=done"}));
    // Stop stays on from the first job's start to the last one's end, with no Start in between.
    const QueueButtonStates running{false, true, true};
    EXPECT_EQ(buttonsOnEvents.atJobStarted, QList<QueueButtonStates>(3, running));
    EXPECT_EQ(buttonsOnEvents.atJobEnded, QList<QueueButtonStates>(3, running));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded, (QList<QueueButtonStates>{{true, false, true}}));
    EXPECT_EQ(program.notices,
              QStringList{QStringLiteral("    Ombrel finished all jobs!\n \nSummary:\n1 file "
                                         "failed\n1 file aborted\n2 files recompressed\n "
                                         "\nThanks for using Ombrel :)")});
    EXPECT_FALSE(QFileInfo::exists(logFileOf(aborted)));
    EXPECT_TRUE(QFileInfo::exists(again.output));
}

// A job removed from the queue while it ran has no next row: the queue ends there instead of
// starting its first row again.
TEST_F(JobPipelineQueue, AJobNoLongerInTheQueueEndsIt) {
    JobSettings first = jobSettings(QStringLiteral("first"));
    first.audio1.reset();
    addJob(first);
    ASSERT_TRUE(writeJobFile(jobFileOf(settings), settings));
    pipeline().startJob(jobFileOf(settings));
    ASSERT_TRUE(waitFor([&] { return queueIdle() && !driver().anyRunning(); }));
    EXPECT_EQ(program.statusChanges, (QStringList{"film_new=running...", "film_new=done"}));
    EXPECT_EQ(program.notices.size(), 1);
}

// A job that cannot start (the codec went away) stops the queue with a warning; Start comes back.
TEST_F(JobPipelineQueue, ANextJobThatCannotStartStopsTheQueueAndGivesStartBack) {
    program.xvidFoundChecks = 1;
    addJob(settings);
    JobSettings next = jobSettings(QStringLiteral("next"));
    next.audio1.reset();
    addJob(next);
    runQueueFrom(0);
    EXPECT_EQ(program.statusChanges, (QStringList{"film_new=running...", "film_new=done"}));
    EXPECT_EQ(program.rows.at(1).status, QStringLiteral("waiting..."));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked().at(0).text.startsWith(
        QStringLiteral("XviD codec was not found in your OS!")));
    EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded, (QList<QueueButtonStates>{{true, false, true}}));
    EXPECT_TRUE(program.notices.isEmpty());
}

// Each next job starts from the event loop: a long queue of jobs that each end the moment they
// start runs to its end with every start at the same depth of the stack, not one inside the other.
TEST_F(JobPipelineQueue, JobsThatEachFailAtOnceStartOneAfterTheOtherOnAStackThatDoesNotGrow) {
    struct StackAtJobStart {
        void jobStarted() {
            volatile char here = 0;
            const auto at = reinterpret_cast<std::uintptr_t>(&here);
            lowest = std::min(lowest, at);
            highest = std::max(highest, at);
            ++starts;
        }
        std::uintptr_t lowest = UINTPTR_MAX;
        std::uintptr_t highest = 0;
        int starts = 0;
    } stack;
    // Without a job file each job ends "failed" at its start, before it writes anything.
    constexpr int jobs = 1000;
    for (int row = 0; row < jobs; ++row) {
        program.rows.append({QStringLiteral("gone%1").arg(row), QStringLiteral("waiting...")});
    }
    {
        QObject context;
        QObject::connect(&driver(), &StageDriver::jobStarted, &context,
                         [&stack] { stack.jobStarted(); });
        runQueueFrom(0);
    }

    EXPECT_EQ(stack.starts, jobs);
    EXPECT_EQ(program.statusChanges.size(), 2 * jobs);
    EXPECT_EQ(program.rows.last().status, QStringLiteral("failed"));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded.size(), 1);
    // A start nested in the one before takes at least a few hundred bytes of stack each.
    EXPECT_LT(stack.highest - stack.lowest, std::uintptr_t(32 * 1024));
}

TEST_F(JobPipelineQueue, TheLastJobShutsTheComputerDownWhenAsked) {
    program.shutDownOption = true;
    program.powerOffAnswer = QStringLiteral("yes");
    runJob();
    EXPECT_EQ(program.powerOffs, 1);
    EXPECT_EQ(logFrom(QStringLiteral("Total working time: 0 hr 0 min. 0 sec.")),
              (QStringList{
                  totalWorkingTime(), QString(), message(QStringLiteral("This is the last job.")),
                  message(QStringLiteral("\"Shut down system when done\" option enabled.")),
                  message(QStringLiteral("Closing Windows."))}));
}

TEST_F(JobPipelineQueue, AComputerThatCannotBeShutDownFromHereIsLogged) {
    program.shutDownOption = true;
    program.powerOffAnswer = QStringLiteral("challenge");
    runJob();
    EXPECT_EQ(program.powerOffs, 0);
    const QStringList log = logLines();
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{message(QStringLiteral("Closing Windows.")),
                           message(QStringLiteral(
                               "The computer cannot be shut down from here: challenge"))}));
}

} // namespace
} // namespace ombrel::testing_pipeline
