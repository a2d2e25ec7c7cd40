#include "faults/FaultBench.h"

namespace ombrel::faults {
namespace {

// The first job's source taken away or changed: while the job waits in the queue (before the
// queue starts), or while it runs (as the run of its job list `when` starts, in its working
// folder). The job cannot vouch for a new file made from another file than the one analysed.
struct SourceFault {
    const char* name;
    const char* when; // empty: while the job waits
    const char* action;
    const char* line; // a message line of the first job's log that contains it
};

void PrintTo(const SourceFault& fault, std::ostream* out) {
    *out << fault.name;
}

class SourceFaults : public FaultBench, public ::testing::WithParamInterface<SourceFault> {
protected:
    // What the fault does, done here while the job waits.
    void changeSourceNow(const QString& action) {
        const QString source = firstJob.source;
        if (action == u"delete-source") {
            ASSERT_TRUE(QFile::remove(source));
        } else if (action == u"truncate-source") {
            QFile file(source);
            ASSERT_TRUE(file.resize(file.size() / 2));
        } else {
            ASSERT_TRUE(QFile::remove(source));
            ASSERT_TRUE(QFile::rename(replacement(), source));
        }
    }

    // The film put in the source's place, beside it.
    QString replacement() const { return root.filePath(QStringLiteral("films/other.avi")); }
};

const SourceFault sourceFaults[] = {
    {"DeletedWhileWaiting", "", "delete-source",
     "Source file not found. Probably you deleted or moved your file!"},
    {"TruncatedWhileWaiting", "", "truncate-source",
     "The source file was changed after the job was added"},
    {"ReplacedWhileWaiting", "", "replace-source",
     "The source file was changed after the job was added"},
    // The runner reads half a file.
    {"TruncatedDuringVideoExtraction", "demux_video.jobs", "truncate-source",
     "The source file was changed, moved or deleted while the job ran"},
    {"DeletedDuringFirstPass", "1pass.jobs", "delete-source",
     "The source file was changed, moved or deleted while the job ran"},
    {"ReplacedDuringSecondPass", "2pass.jobs", "replace-source",
     "The source file was changed, moved or deleted while the job ran"},
};

TEST_P(SourceFaults, FailTheJobAndLeaveTheSourceAsTheUserLeftIt) {
    const SourceFault& fault = GetParam();
    const QString action = QString::fromUtf8(fault.action);
    ASSERT_TRUE(QFile::copy(other.path, replacement()));
    const QByteArray original = readAll(firstJob.source);
    const QByteArray otherFilm = readAll(replacement());
    if (*fault.when == '\0') {
        runQueue([&] {
            waitPastJobFiles();
            changeSourceNow(action);
            QFile mark(faultMark());
            EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
        });
    } else {
        injectFault(firstJob.temp_dir + u'/' + QString::fromUtf8(fault.when), action, {},
                    firstJob.source, replacement());
        runQueue();
    }

    const QStringList messages = expectFirstJobFailedSaying(fault.line);

    // The source is as the fault left it: never deleted, cut or written by the job.
    if (action == u"delete-source") {
        EXPECT_FALSE(QFileInfo::exists(firstJob.source));
    } else if (action == u"truncate-source") {
        EXPECT_EQ(readAll(firstJob.source), original.left(original.size() / 2));
    } else {
        EXPECT_EQ(readAll(firstJob.source), otherFilm);
    }
    expectQueueWentOnCleanly(
        {QDir(root.path()).relativeFilePath(firstJob.source), QStringLiteral("films/other.avi")});
}

INSTANTIATE_TEST_SUITE_P(, SourceFaults, ::testing::ValuesIn(sourceFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::faults
