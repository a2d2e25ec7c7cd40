#include "shell/JobsFolderGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ombrel {
namespace {

class JobsFolderGuardTest : public testing::Test {
protected:
    QString data() const { return folder_.filePath("data/Ombrel"); }
    QString jobs() const { return data() + "/Jobs"; }
    void writeJob() {
        ASSERT_TRUE(QDir().mkpath(jobs()));
        QFile job(jobs() + "/film.job");
        ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    }

    QTemporaryDir folder_;
};

// Two runs at once (a second program whose single-instance guard failed): only the first may
// empty the Jobs folder, and never while it runs.
TEST_F(JobsFolderGuardTest, OnlyTheRunHoldingTheLockEmptiesTheJobsFolder) {
    auto first = std::make_unique<JobsFolderGuard>(data(), jobs());
    ASSERT_TRUE(first->holdsLock());
    writeJob();

    JobsFolderGuard second(data(), jobs());
    EXPECT_FALSE(second.holdsLock());
    EXPECT_FALSE(second.clearJobs());
    EXPECT_TRUE(QFileInfo::exists(jobs() + "/film.job"));

    EXPECT_TRUE(first->clearJobs());
    EXPECT_FALSE(QFileInfo::exists(jobs()));

    // Once the first run has ended the lock is free for the next.
    first.reset();
    writeJob();
    JobsFolderGuard next(data(), jobs());
    EXPECT_TRUE(next.holdsLock());
    EXPECT_TRUE(next.clearJobs());
    EXPECT_FALSE(QFileInfo::exists(jobs()));
}

TEST_F(JobsFolderGuardTest, AMissingJobsFolderCountsAsCleared) {
    JobsFolderGuard guard(data(), jobs());
    EXPECT_TRUE(guard.clearJobs());
    EXPECT_TRUE(guard.clearFolder(data() + "/Preview"));
}

} // namespace
} // namespace ombrel
