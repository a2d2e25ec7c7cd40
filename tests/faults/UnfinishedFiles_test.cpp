#include "pipeline/UnfinishedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ombrel {
namespace {

// The id of a process that has ended.
qint64 endedProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

// Only the hidden files of the target whose runner has ended go: a running runner's file, other
// files' hidden files and anything named otherwise stay.
TEST(UnfinishedFiles, RemovesOnlyTheTargetsFilesOfEndedRunners) {
    QTemporaryDir folder;
    const QString ended = QString::number(endedProcessId());
    const QString running = QString::number(::getpid());
    struct Entry {
        QString name;
        bool removed;
    };
    const Entry entries[] = {
        {QStringLiteral(".film_new.avi.partial-") + ended, true},
        {QStringLiteral(".film_new.avi.partial-") + running, false},
        {QStringLiteral(".other.avi.partial-") + ended, false},
        {QStringLiteral(".film_new.avi.partial-x") + ended, false},
        {QStringLiteral("film_new.avi.partial-") + ended, false},
        {QStringLiteral("film_new.avi"), false},
    };
    for (const Entry& entry : entries) {
        QFile file(folder.filePath(entry.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("unfinished");
    }

    EXPECT_EQ(removeUnfinishedFilesOfEndedRunners(folder.filePath(QStringLiteral("film_new.avi"))),
              1);
    for (const Entry& entry : entries) {
        EXPECT_EQ(QFile::exists(folder.filePath(entry.name)), !entry.removed)
            << entry.name.toStdString();
    }
}

} // namespace
} // namespace ombrel
