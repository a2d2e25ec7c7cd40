/*
 * Drives JobQueue through a scripted message box and recorded buttons. Statuses are set with their
 * English words while the messages show German ones, so the tests can tell whether a decision uses
 * the English word or the shown text. Rows are added with addWaitingJob and then given a status.
 * The tests cover which row starts, the moving rules, the warnings when nothing is selected, how
 * deleting treats a job's files by its status, and clearing leftover job files. Tests that touch
 * files write a job file for a row only after the row exists.
 */
#include "jobs/JobFile.h"
#include "jobs/JobQueue.h"
#include "jobs/QtPrinting.h"
#include "jobs/RecordingButtons.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using Row = JobQueue::Row;

// A language whose words differ from the English ones, so that the tests see which list is used.
QString german(const QString& english) {
    static const QHash<QString, QString> words{
        {"waiting...", "wartet..."}, {"running...", "läuft..."},
        {"done", "fertig"},          {"failed", "fehlgeschlagen"},
        {"aborted", "abgebrochen"},  {"Confirmation!", "Bestätigung!"}};
    // Any word not in the table passes through unchanged, which is why the warning texts below
    // stay in English.
    return words.value(english, english);
}

class Queue : public testing::Test {
protected:
    void SetUp() override { messages.setTranslate(german); }

    // Rows named a, b, c... with the given English statuses.
    void fill(const QStringList& statuses) {
        for (const QString& status : statuses) {
            // 'a' plus the row count names rows a, b, c... in the order added, so names() shows
            // each move.
            const QString name = QString(QChar(u'a' + queue.rowCount()));
            queue.addWaitingJob(name);
            queue.setJobStatus(name, status);
        }
    }

    QStringList names() const {
        QStringList names;
        for (const Row& row : queue.rows()) {
            names << row.jobName;
        }
        return names;
    }

    void answer(QList<MessageAnswer> answers) {
        // Assignment keeps the object the queue was built with, and the translator is set again on
        // the new scripted messages.
        messages = ScriptedMessages(std::move(answers));
        messages.setTranslate(german);
    }

    // A job file naming a working folder and, when asked, a subtitle copy in it.
    QString writeJob(const QString& name, bool withSubtitles) {
        JobSettings job;
        job.output = dir.filePath(name + ".avi");
        job.temp_dir = dir.filePath(name + ".avi_Ombrel_temp");
        EXPECT_TRUE(QDir().mkpath(job.temp_dir));
        if (withSubtitles) {
            job.subtitles = JobSettings::Subtitles{job.temp_dir + "/subtitles.srt", "/x.srt"};
            QFile copy(job.subtitles->copy);
            EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(QDir().mkpath(queue.jobsFolder()));
        EXPECT_TRUE(writeJobFile(queue.jobFileOf(queue.rowOfJob(name)), job));
        return job.temp_dir;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    test::RecordingButtons buttons;
    // Declared last so that dir, messages and buttons, which it uses, are built before it.
    JobQueue queue{messages, dir.filePath("Jobs"), &buttons};
};

TEST_F(Queue, KeepsTheShownAndTheEnglishWordOfEveryRow) {
    fill({"waiting...", "running..."});
    EXPECT_EQ(queue.rows(),
              QList<Row>({{"a", "wartet...", "waiting..."}, {"b", "läuft...", "running..."}}));
    EXPECT_TRUE(buttons.editing);
    messages.setTranslate({});
    // With the translator cleared, retranslate shows the English words again.
    queue.retranslate();
    EXPECT_EQ(queue.statusTextAt(1), "running...");
    EXPECT_EQ(queue.rowOfJob("b"), 1);
    EXPECT_EQ(queue.rowOfJob("z"), -1);
    // An unknown job gives row -1, and a job file is "<name>.job" in the jobs folder.
    EXPECT_EQ(queue.jobFileOf(1), dir.filePath("Jobs/b.job"));
}

// The first waiting row starts. With none, the queue asks whether to run the old roll again: Yes
// starts row 0 and No gives nothing.
TEST_F(Queue, StartsTheFirstWaitingRowOrAsksToRunTheOldRollAgain) {
    fill({"done", "waiting...", "waiting..."});
    EXPECT_EQ(queue.rowToStart(), 1);
    queue.setJobStatus("b", "done");
    EXPECT_EQ(queue.rowToStart(), 2);
    EXPECT_TRUE(messages.asked().isEmpty());

    queue.setJobStatus("c", "failed");
    answer({MessageAnswer::Yes});
    EXPECT_EQ(queue.rowToStart(), 0);
    ASSERT_EQ(messages.asked().size(), 1);
    // Only the caption is translated and prefixed; the question text stays English.
    EXPECT_EQ(messages.asked()[0],
              Message({"Ombrel - Bestätigung!",
                       "There is no waiting job in the queue.\r\nDo you want to start this old "
                       "roll once again?\r\nIf yes then note that all your files will be "
                       "overwritten!",
                       MessageIcon::Question, MessageButtons::YesNo}));
    answer({MessageAnswer::No});
    EXPECT_EQ(queue.rowToStart(), std::nullopt);

    JobQueue empty(messages, dir.filePath("Jobs"));
    answer({MessageAnswer::Yes});
    // An empty queue still asks once, yet even a Yes gives no row.
    EXPECT_EQ(empty.rowToStart(), std::nullopt);
    EXPECT_EQ(messages.asked().size(), 1);
}

// A running or done row never moves, and no row moves past one. Failed and aborted rows move
// freely, moves at either end do nothing, and the selection follows the moved row.
TEST_F(Queue, MovesRowsExceptAroundRunningAndDoneOnes) {
    struct Case {
        const char* name;
        QStringList statuses;
        int selected;
        bool up;
        QStringList expectedNames;
        int expectedSelection;
    };
    const Case cases[] = {
        {"up", {"waiting...", "waiting..."}, 1, true, {"b", "a"}, 0},
        {"down", {"waiting...", "waiting..."}, 0, false, {"b", "a"}, 1},
        {"up from the first row", {"waiting...", "waiting..."}, 0, true, {"a", "b"}, 0},
        {"down from the last row", {"waiting...", "waiting..."}, 1, false, {"a", "b"}, 1},
        {"up below a done row", {"done", "waiting..."}, 1, true, {"a", "b"}, 1},
        {"up below a running row", {"running...", "waiting..."}, 1, true, {"a", "b"}, 1},
        {"up of a done row", {"waiting...", "done"}, 1, true, {"a", "b"}, 1},
        {"up below a failed row", {"failed", "aborted"}, 1, true, {"b", "a"}, 0},
        {"down above a done row", {"waiting...", "done"}, 0, false, {"b", "a"}, 1},
        {"down of a running row", {"running...", "waiting..."}, 0, false, {"a", "b"}, 0},
        {"down of a done row", {"done", "waiting..."}, 0, false, {"a", "b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (queue.rowCount() > 0) {
            queue.removeRow(0);
        }
        fill(c.statuses);
        queue.selectRow(c.selected);
        c.up ? queue.moveUp() : queue.moveDown();
        EXPECT_EQ(names(), c.expectedNames);
        EXPECT_EQ(queue.selectedRow(), c.expectedSelection);
        // A row keeps its English status wherever it ends up.
        EXPECT_EQ(queue.englishStatusAt(queue.rowOfJob("a")), c.statuses[0]);
    }
    EXPECT_TRUE(messages.asked().isEmpty());
}

// On an empty list moveUp and deleteSelected warn but moveDown does not. With a row but no
// selection, moveDown warns.
TEST_F(Queue, WarnsWhenNoRowIsSelected) {
    queue.moveUp();
    queue.moveDown(); // an empty list: nothing to move, nothing said
    queue.deleteSelected();
    fill({"waiting..."});
    queue.moveDown();
    QStringList texts;
    for (const Message& message : messages.asked()) {
        texts << message.text;
    }
    EXPECT_EQ(texts, QStringList({"You didn't select any job to move up.\r\nPlease, select a "
                                  "desired job first!",
                                  "You didn't choose any job to be deleted!\r\nPlease, select "
                                  "the desired job first.",
                                  "You didn't select any job to move down.\r\nPlease, select a "
                                  "desired job first!"}));
}

TEST_F(Queue, DeletesAJobWithItsFilesAsItsStatusSays) {
    fill({"waiting...", "aborted", "done", "running..."});
    const QString waitingTemp = writeJob("a", true);
    const QString abortedTemp = writeJob("b", true);
    // An extra file in the aborted job's folder shows the whole folder is removed, not just
    // emptied.
    QFile(abortedTemp + "/video.avi").open(QIODevice::WriteOnly);
    const QString doneTemp = writeJob("c", true);
    QFile(doneTemp + "/picture.avi").open(QIODevice::WriteOnly);
    writeJob("d", false);

    queue.selectRow(3);
    // A running row is refused with a warning and stays.
    queue.deleteSelected();
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text,
              "You are not allowed to delete already running job!\r\nPlease, use 'stop' button if "
              "you want to abort current job.");
    EXPECT_EQ(queue.rowCount(), 4);

    queue.selectRow(0);
    queue.deleteSelected();
    // For a waiting job only the subtitle copy goes, and then its emptied folder.
    EXPECT_FALSE(QFileInfo::exists(waitingTemp)) << "the copy's emptied folder goes too";
    EXPECT_EQ(names(), QStringList({"b", "c", "d"}));
    EXPECT_EQ(queue.selectedRow(), 0) << "the new first row";

    queue.deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(abortedTemp)) << "an aborted job's whole working folder";

    queue.deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(doneTemp + "/subtitles.srt"));
    EXPECT_TRUE(QFileInfo::exists(doneTemp + "/picture.avi")) << "a done job keeps the rest";

    // Each deleted row takes its job file with it, so only d.job remains.
    EXPECT_EQ(queue.jobsListing(), QStringList({"d.job"}));
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(buttons.editing);
}

TEST_F(Queue, DeletingSelectsTheRowAboveAndAnEmptyListDisablesTheButtons) {
    fill({"waiting...", "waiting...", "waiting..."});
    buttons.start = true;
    queue.selectRow(2);
    // Deleting selects the row above. The last delete empties the list and turns off the start and
    // editing buttons.
    queue.deleteSelected(); // no job file: nothing to read, nothing to delete
    EXPECT_EQ(queue.selectedRow(), 1);
    queue.deleteSelected();
    EXPECT_EQ(queue.selectedRow(), 0);
    EXPECT_TRUE(buttons.start);
    EXPECT_TRUE(buttons.editing);
    queue.deleteSelected();
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_EQ(queue.selectedRow(), -1);
    EXPECT_FALSE(buttons.start);
    EXPECT_FALSE(buttons.editing);
    EXPECT_TRUE(messages.asked().isEmpty());

    fill({"aborted"});
    buttons.start = true;
    // removeRow turns the buttons off too once the list is empty.
    queue.removeRow(0); // the pipeline removes an aborted job
    EXPECT_FALSE(buttons.start);
    EXPECT_FALSE(buttons.editing);
}

TEST_F(Queue, DeletingAnAbortedJobTouchesOnlyAJobsWorkingFolder) {
    fill({"aborted"});
    ASSERT_TRUE(QDir().mkpath(queue.jobsFolder()));
    const QString precious = dir.filePath("precious");
    ASSERT_TRUE(QDir().mkpath(precious));
    QFile(precious + "/keep.txt").open(QIODevice::WriteOnly);
    JobSettings job;
    // temp_dir names an ordinary folder with a file in it; deleting the aborted row must leave
    // that file.
    job.temp_dir = precious;
    ASSERT_TRUE(writeJobFile(queue.jobFileOf(0), job));
    queue.selectRow(0);
    queue.deleteSelected();
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(precious + "/keep.txt"));
}

// deletejobs clears the jobs folder only once no row remains.
TEST_F(Queue, ClearsLeftoverJobFilesOnlyWhenTheListIsEmpty) {
    ASSERT_TRUE(QDir().mkpath(queue.jobsFolder()));
    QFile(queue.jobsFolder() + "/old.job").open(QIODevice::WriteOnly);
    fill({"done"});
    queue.deletejobs();
    EXPECT_TRUE(QFileInfo::exists(queue.jobsFolder() + "/old.job"));
    queue.removeRow(0);
    queue.deletejobs();
    EXPECT_FALSE(QFileInfo::exists(queue.jobsFolder() + "/old.job"));
    EXPECT_TRUE(queue.jobsListing().isEmpty());
}

} // namespace
} // namespace ombrel
