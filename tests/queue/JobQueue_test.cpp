/*
 * Tests JobQueue as a two-column item model of named job rows, each with a status kept in English
 * and shown through the translate function of the message object the queue was built with. The
 * fixture fills rows named a, b, c..., scripts the answers a message box gives, and sets a German
 * word list, so that a shown word can be told apart from the English one. The tests cover which
 * row starts next, moving and deleting rows together with their job files and working folders,
 * clearing leftover job files, the model signals views hear, and the button states. Job files live
 * in the "Jobs" folder of a temporary folder the fixture owns.
 */
#include "jobs/JobFile.h"
#include "jobs/QtPrinting.h"
#include "queue/JobQueue.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using Row = JobQueue::Row;
using enum JobStatus;

// Passed to buttonStates as its running argument.
constexpr bool idle = false; // no job runs

// A language whose words differ from the English ones, so that the tests see which list is used.
QString german(const QString& english) {
    // Static, so the table is built once; value() gives back any word missing from the table
    // unchanged, so only these words change.
    static const QHash<QString, QString> words{
        {"waiting...", "wartet..."}, {"running...", "läuft..."},
        {"done", "fertig"},          {"failed", "fehlgeschlagen"},
        {"aborted", "abgebrochen"},  {"Confirmation!", "Bestätigung!"}};
    return words.value(english, english);
}

class Queue : public testing::Test {
protected:
    // Runs before each test; answer() has to set it again because it replaces the whole message
    // object.
    void SetUp() override { messages.setTranslate(german); }

    // Rows named a, b, c... with the given statuses.
    void fill(const QList<JobStatus>& statuses) {
        for (const JobStatus status : statuses) {
            // The name comes from the current count (two rows give 'a' + 2 = "c"), so a queue with
            // removed rows could repeat a name; tests empty the queue before filling it again.
            const QString name = QString(QChar(u'a' + queue.jobCount()));
            queue.addWaitingJob(name);
            // Each added row shows up as an insert followed by a change over both columns, as
            // TellsItsViewsOfEveryChange hears.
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
        // The new object starts with no asked messages, so counts checked after this call hold
        // only what was asked since.
        messages = ScriptedMessages(std::move(answers));
        messages.setTranslate(german);
    }

    // A job file naming a working folder and, when asked, a subtitle copy in it.
    QString writeJob(const QString& name, bool withSubtitles) {
        JobSettings job;
        job.output = dir.filePath(name + ".avi");
        // The working folder is the output path plus "_Ombrel_temp";
        // DeletingAnAbortedJobTouchesOnlyAJobsWorkingFolder relies on a folder that is not named
        // this way.
        job.temp_dir = dir.filePath(name + ".avi_Ombrel_temp");
        EXPECT_TRUE(QDir().mkpath(job.temp_dir));
        if (withSubtitles) {
            job.subtitles = JobSettings::Subtitles{job.temp_dir + "/subtitles.srt", "/x.srt"};
            QFile copy(job.subtitles->copy);
            // Opening for writing creates the empty copy that deleteJob should remove later.
            EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(QDir().mkpath(queue.jobsFolder()));
        // The path comes from rowOfJob, so the row must already exist, or jobFileOf is given -1.
        EXPECT_TRUE(writeJobFile(queue.jobFileOf(queue.rowOfJob(name)), job));
        return job.temp_dir;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    // Declared after dir and messages, so both exist when the queue is built.
    JobQueue queue{messages, dir.filePath("Jobs")};
};

TEST_F(Queue, KeepsTheShownAndTheEnglishWordOfEveryRow) {
    fill({Waiting, Running});
    EXPECT_EQ(queue.rows(), QList<Row>({{"a", Waiting}, {"b", Running}}));
    EXPECT_EQ(QStringList({queue.statusTextAt(0), queue.statusTextAt(1)}),
              QStringList({"wartet...", "läuft..."}));
    EXPECT_EQ(QStringList({queue.englishStatusAt(0), queue.englishStatusAt(1)}),
              QStringList({"waiting...", "running..."}));
    EXPECT_TRUE(queue.buttonStates(idle).editing);
    // An empty translate function; after retranslate, the shown words are the English ones.
    messages.setTranslate({});
    queue.retranslate();
    EXPECT_EQ(queue.statusTextAt(1), "running...");
    EXPECT_EQ(queue.rowOfJob("b"), 1);
    EXPECT_EQ(queue.rowOfJob("z"), -1);
    // A job file is the row's name plus ".job" in the jobs folder.
    EXPECT_EQ(queue.jobFileOf(1), dir.filePath("Jobs/b.job"));
}

TEST_F(Queue, StartsTheFirstWaitingRowOrAsksToRunTheOldRollAgain) {
    fill({Done, Waiting, Waiting});
    // The first waiting row wins, and no question is asked while one exists.
    EXPECT_EQ(queue.rowToStart(), 1);
    queue.setJobStatus("b", Done);
    EXPECT_EQ(queue.rowToStart(), 2);
    EXPECT_TRUE(messages.asked().isEmpty());

    // Now no row waits (done, done, failed), so rowToStart has to ask.
    queue.setJobStatus("c", Failed);
    answer({MessageAnswer::Yes});
    // A Yes gives row 0, the first row, whatever its status.
    EXPECT_EQ(queue.rowToStart(), 0);
    ASSERT_EQ(messages.asked().size(), 1);
    // Only the title goes through the German list here; the text stays English with its \r\n
    // breaks.
    EXPECT_EQ(messages.asked()[0],
              Message({"Ombrel - Bestätigung!",
                       "There is no waiting job in the queue.\r\nDo you want to start this old "
                       "roll once again?\r\nIf yes then note that all your files will be "
                       "overwritten!",
                       MessageIcon::Question, MessageButtons::YesNo}));
    answer({MessageAnswer::No});
    EXPECT_EQ(queue.rowToStart(), std::nullopt);

    // A second queue on the same folder starts with no rows.
    JobQueue empty(messages, dir.filePath("Jobs"));
    answer({MessageAnswer::Yes});
    EXPECT_EQ(empty.rowToStart(), std::nullopt);
    // The count restarted with answer(), so this one message means the empty queue asked too, and
    // even a Yes gives it no row.
    EXPECT_EQ(messages.asked().size(), 1);
}

TEST_F(Queue, MovesRowsExceptAroundRunningAndDoneOnes) {
    struct Case {
        const char* name;
        QList<JobStatus> statuses;
        int selected;
        bool up;
        QStringList expectedNames;
        int expectedSelection;
    };
    // A move swaps the job with its neighbour and returns the row now holding it; the move is
    // refused, and the selection returned unchanged, when either row is running or done, while
    // failed and aborted rows move freely.
    const Case cases[] = {
        {"up", {Waiting, Waiting}, 1, true, {"b", "a"}, 0},
        {"down", {Waiting, Waiting}, 0, false, {"b", "a"}, 1},
        {"up from the first row", {Waiting, Waiting}, 0, true, {"a", "b"}, 0},
        {"down from the last row", {Waiting, Waiting}, 1, false, {"a", "b"}, 1},
        {"up below a done row", {Done, Waiting}, 1, true, {"a", "b"}, 1},
        {"up below a running row", {Running, Waiting}, 1, true, {"a", "b"}, 1},
        {"up of a done row", {Waiting, Done}, 1, true, {"a", "b"}, 1},
        {"up below a failed row", {Failed, Aborted}, 1, true, {"b", "a"}, 0},
        {"down above a done row", {Waiting, Done}, 0, false, {"b", "a"}, 1},
        {"down of a running row", {Running, Waiting}, 0, false, {"a", "b"}, 0},
        {"down of a done row", {Done, Waiting}, 0, false, {"a", "b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queue so that fill names the rows from "a" again.
        while (queue.jobCount() > 0) {
            queue.removeRow(0);
        }
        fill(c.statuses);
        const int selected = c.up ? queue.moveJobUp(c.selected) : queue.moveJobDown(c.selected);
        EXPECT_EQ(names(), c.expectedNames);
        EXPECT_EQ(selected, c.expectedSelection);
        // The status travels with the job: in "up below a failed row", a (Failed) ends at row 1
        // and is still Failed.
        EXPECT_EQ(queue.statusAt(queue.rowOfJob("a")), c.statuses[0]);
    }
    // Refused moves show no message.
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(Queue, WarnsWhenNoRowIsSelected) {
    // -1 stands for no selection; with an empty list, moving up and deleting still warn while
    // moving down stays silent, so the moving-down text appears only after the fill.
    EXPECT_EQ(queue.moveJobUp(-1), -1);
    EXPECT_EQ(queue.moveJobDown(-1), -1); // an empty list: nothing to move, nothing said
    EXPECT_EQ(queue.deleteJob(-1), -1);
    fill({Waiting});
    EXPECT_EQ(queue.moveJobDown(-1), -1);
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
    // Rows a to d, each with a job file; only d has no subtitle copy.
    fill({Waiting, Aborted, Done, Running});
    const QString waitingTemp = writeJob("a", true);
    const QString abortedTemp = writeJob("b", true);
    // An extra file in the aborted job's folder, so that removing the whole folder can be seen.
    QFile(abortedTemp + "/video.avi").open(QIODevice::WriteOnly);
    const QString doneTemp = writeJob("c", true);
    QFile(doneTemp + "/picture.avi").open(QIODevice::WriteOnly);
    writeJob("d", false);

    // A running row is refused with a warning, and the selection stays on it.
    EXPECT_EQ(queue.deleteJob(3), 3);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text,
              "You are not allowed to delete already running job!\r\nPlease, use 'stop' button if "
              "you want to abort current job.");
    EXPECT_EQ(queue.jobCount(), 4);

    // After a delete, the selection goes to the row above, or to row 0 when the first row went and
    // rows remain.
    EXPECT_EQ(queue.deleteJob(0), 0) << "the new first row";
    // For a waiting job, the subtitle copy goes, and then its folder, which is empty after that.
    EXPECT_FALSE(QFileInfo::exists(waitingTemp)) << "the copy's emptied folder goes too";
    EXPECT_EQ(names(), QStringList({"b", "c", "d"}));

    EXPECT_EQ(queue.deleteJob(0), 0);
    EXPECT_FALSE(QFileInfo::exists(abortedTemp)) << "an aborted job's whole working folder";

    EXPECT_EQ(queue.deleteJob(0), 0);
    EXPECT_FALSE(QFileInfo::exists(doneTemp + "/subtitles.srt"));
    // For a done job, only the subtitle copy goes; the rest of its working folder stays.
    EXPECT_TRUE(QFileInfo::exists(doneTemp + "/picture.avi")) << "a done job keeps the rest";

    // Each delete also removes the job file, so only d's is left.
    EXPECT_EQ(queue.jobsListing(), QStringList({"d.job"}));
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(queue.buttonStates(idle).editing);
}

TEST_F(Queue, DeletingAJobNeverRemovesASubtitleCopyOutsideAWorkingFolder) {
    fill({Waiting});
    JobSettings job;
    job.output = dir.filePath("a.avi");
    job.temp_dir = dir.filePath("a.avi_Ombrel_temp");
    const QString usersFile = dir.filePath("films/subtitles.srt");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("films")));
    QFile user(usersFile);
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.close();
    job.subtitles = JobSettings::Subtitles{usersFile, "/x.srt"};
    ASSERT_TRUE(QDir().mkpath(queue.jobsFolder()));
    ASSERT_TRUE(writeJobFile(queue.jobFileOf(0), job));

    // The row goes even though its file names a copy outside the working folder; -1 because the
    // list is now empty.
    EXPECT_EQ(queue.deleteJob(0), -1);
    EXPECT_TRUE(QFileInfo::exists(usersFile)) << "a damaged job file named a file of the user's";
    EXPECT_EQ(queue.jobCount(), 0);
}

TEST_F(Queue, DeletingSelectsTheRowAboveAndAnEmptyListDisablesTheButtons) {
    fill({Waiting, Waiting, Waiting});
    // No job files exist here, yet the rows are still removed.
    EXPECT_EQ(queue.deleteJob(2), 1); // no job file: nothing to read, nothing to delete
    EXPECT_EQ(queue.deleteJob(1), 0);
    EXPECT_TRUE(queue.buttonStates(idle).start);
    EXPECT_TRUE(queue.buttonStates(idle).editing);
    // Deleting the last row gives -1, and start and editing turn off.
    EXPECT_EQ(queue.deleteJob(0), -1);
    EXPECT_EQ(queue.jobCount(), 0);
    EXPECT_FALSE(queue.buttonStates(idle).start);
    EXPECT_FALSE(queue.buttonStates(idle).editing);
    EXPECT_TRUE(messages.asked().isEmpty());

    fill({Aborted});
    EXPECT_TRUE(queue.buttonStates(idle).start);
    queue.removeRow(0); // the pipeline removes an aborted job
    EXPECT_FALSE(queue.buttonStates(idle).start);
    EXPECT_FALSE(queue.buttonStates(idle).editing);
}

TEST_F(Queue, DeletingAnAbortedJobTouchesOnlyAJobsWorkingFolder) {
    fill({Aborted});
    ASSERT_TRUE(QDir().mkpath(queue.jobsFolder()));
    const QString precious = dir.filePath("precious");
    ASSERT_TRUE(QDir().mkpath(precious));
    QFile(precious + "/keep.txt").open(QIODevice::WriteOnly);
    JobSettings job;
    job.temp_dir = precious;
    // temp_dir is not named after an output plus "_Ombrel_temp", so deleting the job leaves the
    // folder alone.
    ASSERT_TRUE(writeJobFile(queue.jobFileOf(0), job));
    EXPECT_EQ(queue.deleteJob(0), -1);
    EXPECT_EQ(queue.jobCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(precious + "/keep.txt"));
}

TEST_F(Queue, ClearsLeftoverJobFilesOnlyWhenTheListIsEmpty) {
    ASSERT_TRUE(QDir().mkpath(queue.jobsFolder()));
    QFile(queue.jobsFolder() + "/old.job").open(QIODevice::WriteOnly);
    fill({Done});
    // Does nothing while any row exists, even a done one.
    queue.deleteLeftoverJobFiles();
    EXPECT_TRUE(QFileInfo::exists(queue.jobsFolder() + "/old.job"));
    queue.removeRow(0);
    queue.deleteLeftoverJobFiles();
    EXPECT_FALSE(QFileInfo::exists(queue.jobsFolder() + "/old.job"));
    EXPECT_TRUE(queue.jobsListing().isEmpty());
}

// What a view of the queue hears: every change as the item model's own signal, so that the
// queue page and the command line follow the queue without being told by hand.
TEST_F(Queue, TellsItsViewsOfEveryChange) {
    QStringList heard;
    const auto cell = [](const QModelIndex& index) {
        return QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
    };
    QObject::connect(&queue, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         heard << QStringLiteral("inserted %1-%2").arg(first).arg(last);
                     });
    QObject::connect(&queue, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) {
                         heard << QStringLiteral("removed %1-%2").arg(first).arg(last);
                     });
    QObject::connect(
        &queue, &QAbstractItemModel::rowsMoved,
        [&](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
            heard << QStringLiteral("moved %1-%2 before %3").arg(first).arg(last).arg(before);
        });
    QObject::connect(&queue, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                         // Marks a change whose roles are exactly the display role, which is what
                         // retranslate sends.
                         heard << QStringLiteral("changed %1 to %2%3")
                                      .arg(cell(from), cell(to),
                                           roles == QList<int>{Qt::DisplayRole}
                                               ? QStringLiteral(" shown words")
                                               : QString());
                     });

    fill({Waiting, Waiting, Waiting});
    // An unknown name sends no signal.
    queue.setJobStatus("z", Done); // no such row
    // Rows a, b, c become a, c, b; the destination is the row the moved one is put before.
    queue.moveJobUp(2);
    // c, a, b: moving down reports "before 2", since the destination counts rows before the move.
    queue.moveJobDown(0);
    queue.deleteJob(1);
    // One change over the status column of every row (0,1 to 1,1), display role only.
    queue.retranslate();
    EXPECT_EQ(heard, QStringList({"inserted 0-0", "changed 0,0 to 0,1", "inserted 1-1",
                                  "changed 1,0 to 1,1", "inserted 2-2", "changed 2,0 to 2,1",
                                  "moved 2-2 before 1", "moved 0-0 before 2", "removed 1-1",
                                  "changed 0,1 to 1,1 shown words"}));
    EXPECT_EQ(names(), QStringList({"c", "b"}));
}

TEST_F(Queue, ShowsEachRowsNameAndStatusAsATable) {
    fill({Done, Aborted});
    EXPECT_EQ(queue.rowCount(), 2);
    EXPECT_EQ(queue.columnCount(), 2);
    const auto at = [&](int row, int column, int role) {
        return queue.data(queue.index(row, column), role);
    };
    EXPECT_EQ(at(1, JobQueue::JobNameColumn, Qt::DisplayRole), "b");
    EXPECT_EQ(at(1, JobQueue::StatusColumn, Qt::DisplayRole), "abgebrochen");
    EXPECT_EQ(at(0, JobQueue::StatusColumn, Qt::DisplayRole), "fertig");
    // StatusRole and EnglishStatusRole answer in either column.
    for (const int column : {JobQueue::JobNameColumn, JobQueue::StatusColumn}) {
        EXPECT_EQ(at(1, column, JobQueue::StatusRole), int(Aborted));
        EXPECT_EQ(at(1, column, JobQueue::EnglishStatusRole), "aborted");
    }
    // A row past the end gives an invalid QVariant.
    EXPECT_FALSE(at(2, JobQueue::JobNameColumn, Qt::DisplayRole).isValid());
    // A table: no row has children.
    EXPECT_EQ(queue.rowCount(queue.index(0, 0)), 0);
}

// "Start" comes back as soon as a job is added, also while another runs; the next job that starts
// takes it again.
TEST_F(Queue, OffersStartForAJobAddedWhileAnotherRuns) {
    const bool running = true;
    fill({Waiting});
    // A written job file counts as an added job; setting a row running then takes start back.
    queue.jobFileWritten();
    queue.setJobStatus("a", Running);
    EXPECT_EQ(queue.buttonStates(running), (QueueButtonStates{false, true, true}));

    // A row removed before its job file was written does not bring start back.
    queue.addWaitingJob("b"); // composition refused it before the job file was written
    queue.removeRow(1);
    EXPECT_FALSE(queue.buttonStates(running).start);

    queue.addWaitingJob("b");
    queue.jobFileWritten();
    EXPECT_EQ(queue.buttonStates(running), (QueueButtonStates{true, true, true}));

    queue.setJobStatus("a", Done);
    queue.setJobStatus("b", Running); // the completion step goes on with the next row
    EXPECT_EQ(queue.buttonStates(running), (QueueButtonStates{false, true, true}));
    queue.setJobStatus("b", Done);
    // With nothing running and rows left, start comes back and the middle flag goes off.
    EXPECT_EQ(queue.buttonStates(idle), (QueueButtonStates{true, false, true}));
}

// A job that is not in the queue (the command line's bench, a removed row) still starts.
TEST_F(Queue, AnyJobStartTakesStartBack) {
    fill({Waiting});
    queue.jobFileWritten();
    // Any name set running, even one with no row, turns start off and changes no row.
    queue.setJobStatus("elsewhere", Running);
    EXPECT_FALSE(queue.buttonStates(true).start);
    EXPECT_EQ(queue.statusAt(0), Waiting);
}

} // namespace
} // namespace ombrel
