/*
 * Drives the main window's queue page through its buttons and table, then checks the queue's rows,
 * the selection, the warnings and the button states that result. QueuePage builds the window and
 * takes its QueueController, or makes one itself whose notice callback only counts calls. Its
 * helpers add numbered rows with given statuses, read back the row order and collect warning
 * texts. QueueEditing runs one table of Delete, Up and Down cases. QueueRun, QueueEditor and
 * QueueAbort compose real jobs on a generated clip and wait for the pipeline to go idle, and
 * scripted message answers must be set before the click that raises the question.
 */
#include "MainWindowFixture.h"

#include "gui/main/QueueController.h"
#include "gui/main/WindowFocusKeeper.h"
#include "gui/script/ScriptEditorWindow.h"
#include "jobs/ToolSettings.h"
#include "pipeline/JobPipeline.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "source/TestClips.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QtTest/QTest>
#include <vector>

namespace ombrel::test {
namespace {

// Warning texts are compared for exact equality, so the CRLF line breaks and the punctuation must
// match what the controller shows.
const QString noJobToDelete = QStringLiteral(
    "You didn't choose any job to be deleted!\r\nPlease, select the desired job first.");
const QString runningJobDelete =
    QStringLiteral("You are not allowed to delete already running job!\r\nPlease, use 'stop' "
                   "button if you want to abort current job.");
const QString noJobToMoveUp =
    QStringLiteral("You didn't select any job to move up.\r\nPlease, select a desired job first!");
const QString noJobToMoveDown = QStringLiteral(
    "You didn't select any job to move down.\r\nPlease, select a desired job first!");
// Asked when Start finds no waiting row; the QueueRun test shows that a Yes runs the queue again
// from the first row.
const QString oldRoll =
    QStringLiteral("There is no waiting job in the queue.\r\nDo you want to start this old roll "
                   "once again?\r\nIf yes then note that all your files will be overwritten!");

// Fixture for every queue test: it holds the controller under test, whether the test made it, and
// how often its notice callback ran.
class QueuePage : public MainWindowTest {
protected:
    // The window with its queue page's controller: the window's own once it builds one.
    void createQueuePage() {
        createWindow();
        // findChild gives the first QueueController under the window, or null when the window has
        // built none.
        controller_ = window().findChild<QueueController*>();
        if (!controller_) {
            // This controller's callback only counts closed notices, which the old-roll test
            // checks; with the window's controller the count stays zero.
            controller_ = new QueueController(window().context(), [this] { ++noticesClosed_; });
            ownController_ = true;
        }
    }
    JobQueue& queue() { return window().context().queue(); }
    StageDriver& driver() { return window().context().pipeline().driver(); }

    // Rows "job1", "job2", ... with the given statuses.
    void addRows(const std::vector<JobStatus>& statuses) {
        for (const JobStatus status : statuses) {
            // Names follow the current row count, so a second call continues the numbering:
            // {Waiting, Done} and then {Failed} give job1, job2 and job3.
            const QString name = QStringLiteral("job%1").arg(queue().jobCount() + 1);
            queue().addWaitingJob(name);
            // Each row is added as waiting and then given its status.
            queue().setJobStatus(name, status);
        }
    }
    // The job names in the order of the list.
    QString order() {
        QStringList names;
        for (const JobQueue::Row& row : queue().rows()) {
            names << row.jobName;
        }
        // Joined with single spaces to match the expected order strings; an empty queue gives an
        // empty string, as in DeleteTheOnlyRow.
        return names.join(u' ');
    }
    void selectRow(int row) {
        auto* view = control<QTableView>(controls::queueView);
        // A negative row means no selection, which the cases that expect a warning use.
        if (row < 0) {
            view->clearSelection();
        } else {
            view->selectRow(row);
        }
    }
    QStringList warnings() const {
        QStringList texts;
        // Only the texts are kept, so the editing cases compare warnings without their captions.
        for (const Message& message : messages_.asked()) {
            texts << message.text;
        }
        return texts;
    }
    bool enabled(const char* name) { return control<QPushButton>(name)->isEnabled(); }

    // Either the window's controller or the one made in createQueuePage; tests read its selection
    // and its estimate.
    QueueController* controller_ = nullptr;
    bool ownController_ = false;
    // Counts calls of the own controller's notice callback.
    int noticesClosed_ = 0;
};

// --- Delete, Up and Down ---

enum class Action { Delete, Up, Down };

// One row of the editing table: the starting statuses, the selected row (-1 for none), the button,
// the expected order, the expected selection afterwards and the expected warning (empty for none).
struct EditCase {
    const char* name;
    std::vector<JobStatus> rows;
    int selected;
    Action action;
    const char* order;
    int selectedAfter;
    QString warning;
};

class QueueEditing : public QueuePage, public testing::WithParamInterface<EditCase> {};

TEST_P(QueueEditing, ActsOnTheSelectedRow) {
    const EditCase& c = GetParam();
    createQueuePage();
    addRows(c.rows);
    selectRow(c.selected);
    // Maps the action to a button name; Down is the last branch and catches whatever is neither
    // Delete nor Up.
    const char* button = c.action == Action::Delete ? controls::deleteJobButton
                         : c.action == Action::Up   ? controls::moveJobUpButton
                                                    : controls::moveJobDownButton;
    control<QPushButton>(button)->click();

    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(controller_->selectedRow(), c.selectedAfter);
    // An empty expected warning means that no message box appeared at all, not one with empty
    // text.
    EXPECT_EQ(warnings(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    // An empty list leaves nothing to act on.
    const bool rows = queue().jobCount() > 0;
    for (const char* name : {controls::deleteJobButton, controls::moveJobUpButton,
                             controls::moveJobDownButton, controls::startButton}) {
        // Streaming the name shows which button failed.
        EXPECT_EQ(enabled(name), rows) << name;
    }
}

using S = JobStatus;
// The lambda at the end turns each case's name into the test's suffix. Traced examples: deleting
// row 2 of three leaves "job1 job2" with row 1 selected; moving job3 up past a failed row gives
// "job1 job3 job2" with row 1 selected; a done row stays put, a waiting row does not rise above a
// done one, a running row does not move down, and a waiting row moves down below a done one.
INSTANTIATE_TEST_SUITE_P(
    Rows, QueueEditing,
    testing::Values(
        EditCase{"DeleteFirstSelectsTheNewFirst",
                 {S::Waiting, S::Done, S::Failed},
                 0,
                 Action::Delete,
                 "job2 job3",
                 0,
                 {}},
        EditCase{"DeleteSelectsTheRowAbove",
                 {S::Waiting, S::Done, S::Failed},
                 2,
                 Action::Delete,
                 "job1 job2",
                 1,
                 {}},
        EditCase{"DeleteTheOnlyRow", {S::Aborted}, 0, Action::Delete, "", -1, {}},
        EditCase{"DeleteNothingSelected",
                 {S::Waiting, S::Waiting},
                 -1,
                 Action::Delete,
                 "job1 job2",
                 -1,
                 noJobToDelete},
        EditCase{"DeleteTheRunningJob",
                 {S::Done, S::Running},
                 1,
                 Action::Delete,
                 "job1 job2",
                 1,
                 runningJobDelete},
        EditCase{"UpAWaitingRow",
                 {S::Waiting, S::Failed, S::Waiting},
                 2,
                 Action::Up,
                 "job1 job3 job2",
                 1,
                 {}},
        EditCase{"UpBelowADoneRow", {S::Done, S::Waiting}, 1, Action::Up, "job1 job2", 1, {}},
        EditCase{"UpADoneRow", {S::Waiting, S::Done}, 1, Action::Up, "job1 job2", 1, {}},
        EditCase{"UpTheFirstRow", {S::Waiting, S::Waiting}, 0, Action::Up, "job1 job2", 0, {}},
        EditCase{"UpNothingSelected",
                 {S::Waiting, S::Waiting},
                 -1,
                 Action::Up,
                 "job1 job2",
                 -1,
                 noJobToMoveUp},
        EditCase{"DownAboveADoneRow", {S::Waiting, S::Done}, 0, Action::Down, "job2 job1", 1, {}},
        EditCase{"DownARunningRow", {S::Running, S::Waiting}, 0, Action::Down, "job1 job2", 0, {}},
        EditCase{"DownTheLastRow", {S::Waiting, S::Waiting}, 1, Action::Down, "job1 job2", 1, {}},
        EditCase{"DownNothingSelected",
                 {S::Waiting, S::Waiting},
                 -1,
                 Action::Down,
                 "job1 job2",
                 -1,
                 noJobToMoveDown}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// With no rows every queue button is off; one waiting row turns all of them on except Stop, which
// stays off while nothing runs. The shut-down box sets the queue's flag directly.
TEST_F(QueuePage, ButtonsFollowTheQueue) {
    createQueuePage();
    for (const char* name : {controls::startButton, controls::stopButton, controls::deleteJobButton,
                             controls::moveJobUpButton, controls::moveJobDownButton}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    addRows({S::Waiting});
    for (const char* name : {controls::startButton, controls::deleteJobButton,
                             controls::moveJobUpButton, controls::moveJobDownButton}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    EXPECT_FALSE(enabled(controls::stopButton));
    control<QCheckBox>(controls::shutDownCheckBox)->setChecked(true);
    EXPECT_TRUE(queue().shutDownWhenDone());
}

// The view selects whole rows, so picking one cell covers both columns of that row; the header
// captions are checked as well.
TEST_F(QueuePage, RowsAreFifteenPixelsHighWithOneSelectionForBothColumns) {
    createQueuePage();
    addRows({S::Waiting, S::Done});
    auto* view = control<QTableView>(controls::queueView);
    EXPECT_EQ(view->rowHeight(0), 15);
    EXPECT_EQ(view->rowHeight(1), 15);
    // Choosing the status selects the job's name too.
    view->setCurrentIndex(view->model()->index(1, JobQueue::StatusColumn));
    // Two indexes: the status cell and the name cell of row 1.
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 2);
    EXPECT_EQ(controller_->selectedRow(), 1);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Job list");
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Status");
}

// The cells' cream, the status in maroon, a wide job name from the left edge.
TEST_F(QueuePage, RowsAreDrawnCreamWithTheStatusInMaroon) {
    createQueuePage();
    // Sixty wide letters make the name wider than its column, so centred text would push the ink
    // away from the left edge.
    const QString wide = QString(60, u'W');
    queue().addWaitingJob(wide);
    auto* view = control<QTableView>(controls::queueView);
    // A fixed size keeps both cells of the first row in view before the viewport is grabbed into
    // an image.
    view->resize(600, 120);
    const QImage image = view->viewport()->grab().toImage();
    const QRect name = view->visualRect(view->model()->index(0, JobQueue::JobNameColumn));
    const QRect status = view->visualRect(view->model()->index(0, JobQueue::StatusColumn));
    // Collects the set of colours inside a rectangle, with the alpha byte masked off by &
    // 0xFFFFFF.
    const auto colours = [&](const QRect& rect) {
        QSet<QRgb> found;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                found.insert(image.pixel(x, y) & 0xFFFFFF);
            }
        }
        return found;
    };
    // A pixel one step in from the status cell's top-right corner lies away from the text, so it
    // shows the cell's background.
    EXPECT_EQ(QColor(image.pixel(status.right() - 1, status.top() + 1)).rgb() & 0xFFFFFF,
              0xFFFBF0u);
    // The maroon must appear in the status cell and nowhere in the name cell.
    EXPECT_TRUE(colours(status).contains(0x800000u));
    EXPECT_FALSE(colours(name).contains(0x800000u));
    // The name is wider than 220 pixels: its ink starts at the left edge, not centred.
    const QRect start(name.left(), name.top(), 6, name.height());
    EXPECT_GT(colours(start).size(), 1);
}

// The keeper must report the window while it is active and null once it is hidden.
TEST_F(QueuePage, TheFocusKeeperNamesTheActiveWindowAndBringsItBack) {
    createQueuePage();
    WindowFocusKeeper keeper(window());
    window().show();
    window().activateWindow();
    // Activation is asynchronous, so the test waits for it before asking the keeper.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(keeper.ownForegroundWindow(), &window());
    keeper.bringApplicationToFront();
    EXPECT_TRUE(window().isActiveWindow());
    window().hide();
    EXPECT_EQ(keeper.ownForegroundWindow(), nullptr);
}

// --- Start with no waiting row: the old-roll question ---

TEST_F(QueuePage, StartWithNoWaitingRowAsksAndNoStartsNothing) {
    // Answers are scripted before the window is built and before the click, since the question is
    // asked during the click.
    messages_ = ScriptedMessages({MessageAnswer::No});
    createQueuePage();
    addRows({S::Done, S::Failed});
    // The driver's job serial is compared afterwards to show that no job was started.
    const quint64 jobsBefore = driver().jobSerial();
    control<QPushButton>(controls::startButton)->click();

    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().caption, "Ombrel - Confirmation!");
    EXPECT_EQ(messages_.asked().constFirst().text, oldRoll);
    EXPECT_EQ(driver().jobSerial(), jobsBefore);
    EXPECT_FALSE(window().context().jobInProgress());
    // "Start" closes the notice first (the window's own controller closes the window's notice).
    if (ownController_) {
        EXPECT_EQ(noticesClosed_, 1);
    }
}

// --- Real jobs on a generated clip, with the programs of the program folder ---

class QueueRun : public QueuePage {
protected:
    // Composes a job of the clip into the queue, its output `output` in the clip folder.
    void composeJob(const QString& output, const char* targetSize, bool editScript = false) {
        // Composes through the base fixture with the output placed in the clip folder; any outcome
        // other than Added fails the test.
        const CompositionResult added =
            MainWindowTest::composeJob(clips_.path(output), targetSize, editScript);
        ASSERT_EQ(added.outcome, CompositionResult::Outcome::Added);
    }
    void openClip(int seconds) {
        // Generates a 320x240 mpeg4 clip of the given length in seconds and hands it to the window
        // as an opened file.
        const QString source =
            clips_.generate("film.avi", testPicture(seconds, QStringLiteral("320x240")) +
                                            QStringList{"-c:v", "mpeg4"});
        ASSERT_FALSE(source.isEmpty());
        window().openHandedOver({source});
        // Messages raised while opening are cleared, so later checks see only those raised by the
        // queue.
        messages_.clear();
    }
    // Polls until no job is in progress; the two-minute default leaves room for real encoding
    // runs.
    bool waitUntilIdle(int ms = 120000) {
        return QTest::qWaitFor([&] { return !window().context().jobInProgress(); }, ms);
    }

    ClipFolder clips_;
};

// Two jobs of a 4-second clip run one after another. The test follows the running state, the
// progress widgets, the files written and the closing summary, then runs the queue again through
// the old-roll question.
TEST_F(QueueRun, StartRunsEveryJobAndSumsUpInTheNotice) {
    createQueuePage();
    openClip(4);
    composeJob("first_new.avi", "1");
    composeJob("second_new.avi", "2");
    auto* bar = control<QProgressBar>(controls::jobProgressBar);
    auto* text = control<QLabel>(controls::jobProgressText);

    control<QPushButton>(controls::startButton)->click();
    // The checks right after the click expect the first row to be running already and the buttons
    // to have swapped.
    ASSERT_TRUE(window().context().jobInProgress());
    EXPECT_EQ(queue().statusAt(0), JobStatus::Running);
    EXPECT_FALSE(enabled(controls::startButton));
    EXPECT_TRUE(enabled(controls::stopButton));
    EXPECT_FALSE(bar->isHidden());
    // The second pass of the first job: the bar past the first pass's share.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->text().startsWith("Second pass") && bar->value() >= 30; }, 60000))
        << text->text().toStdString() << " " << bar->value();

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(queue().statusAt(0), JobStatus::Done);
    EXPECT_EQ(queue().statusAt(1), JobStatus::Done);
    // Each output is an XviD AVI of the whole clip.
    for (const char* output : {"first_new.avi", "second_new.avi"}) {
        // ffprobe decodes the first video stream, counts its frames and prints the codec, the tag
        // and the count as one CSV line.
        QProcess probe;
        probe.start("ffprobe",
                    {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                     "stream=codec_name,codec_tag_string,nb_read_frames", "-of", "csv=p=0",
                     clips_.path(output)});
        ASSERT_TRUE(probe.waitForFinished(60000));
        // The expected count of 100 frames stands for the whole 4-second clip.
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), "mpeg4,XVID,100")
            << output;
    }
    // The last notice must be the summary, with its exact leading spaces and blank lines.
    ASSERT_FALSE(notices_.shown.isEmpty());
    EXPECT_EQ(notices_.shown.constLast(), "    Ombrel finished all jobs!\n"
                                          " \n"
                                          "Summary:\n"
                                          "0 files failed\n"
                                          "0 files aborted\n"
                                          "2 files recompressed\n"
                                          " \n"
                                          "Thanks for using Ombrel :)");
    // Once idle, Start is on again, Stop is off and both progress widgets are hidden.
    EXPECT_TRUE(enabled(controls::startButton));
    EXPECT_FALSE(enabled(controls::stopButton));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(text->isHidden());
    // The ratio of the passes' speeds, learned from the first job, kept for the next.
    EXPECT_GT(controller_->estimate().secondPassRatio(), 0.0);

    // Nothing waits now: the old roll, on Yes, runs from the first row again.
    messages_ = ScriptedMessages({MessageAnswer::Yes});
    // With both rows done, Start asks the old-roll question; after Yes only the first row runs,
    // and the second stays done until its turn.
    control<QPushButton>(controls::startButton)->click();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().text, oldRoll);
    EXPECT_EQ(queue().statusAt(0), JobStatus::Running);
    EXPECT_EQ(queue().statusAt(1), JobStatus::Done);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(queue().statusAt(0), JobStatus::Done);
    EXPECT_EQ(queue().statusAt(1), JobStatus::Done);
    EXPECT_TRUE(notices_.shown.constLast().contains("2 files recompressed"));
}

// "Edit avs script": the job waits in the window's script editor; however the editor closes, the
// first pass starts once, and "Use" hands the edited script to it.
struct EditorClose {
    const char* name;
    // How the test closes the editor: through Use, through reject, or through the window's close.
    std::function<void(ScriptEditDialog&)> close;
    // Whether the appended marker line must reach the job's log.
    bool edited;
};

class QueueEditor : public QueueRun, public testing::WithParamInterface<EditorClose> {};

// The job is composed with script editing on, so Start opens the editor and the first pass waits
// until the editor closes.
TEST_P(QueueEditor, EveryCloseOfTheEditorStartsTheFirstPassOnce) {
    const EditorClose& c = GetParam();
    createQueuePage();
    openClip(2);
    composeJob("edited_new.avi", "1", true);

    control<QPushButton>(controls::startButton)->click();
    ScriptEditDialog* editor = nullptr;
    // The editor appears after Start returns; the lambda also stores the dialog it finds for the
    // steps below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = window().findChild<ScriptEditDialog*>()) && editor->isVisible(); },
        60000));
    // The job waits for the editor, and is in progress meanwhile.
    EXPECT_TRUE(window().context().jobInProgress());
    // Appends a marker line to the script, so the log shows whether the edited script was used.
    editor->findChild<QPlainTextEdit*>(QStringLiteral("scriptMemo"))
        ->appendPlainText(QStringLiteral("# edited in the window"));
    c.close(*editor);

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(queue().statusAt(0), JobStatus::Done);
    // The log file is named after the output and sits beside it.
    QFile log(clips_.path("edited_new_Ombrel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Exactly one first pass, whichever way the editor was closed.
    EXPECT_EQ(text.count(QStringLiteral("First pass finished.")), 1) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("# edited in the window")), c.edited);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, QueueEditor,
    testing::Values(EditorClose{"Use", [](ScriptEditDialog& editor) { editor.use(); }, true},
                    EditorClose{"Cancel", [](ScriptEditDialog& editor) { editor.reject(); }, false},
                    EditorClose{"TitleBar", [](ScriptEditDialog& editor) { editor.close(); },
                                false}),
    [](const testing::TestParamInfo<EditorClose>& info) { return info.param.name; });

struct AbortCase {
    const char* name;
    // The answer to the second question, whether to remove the aborted job from the queue.
    MessageAnswer removal;
};

class QueueAbort : public QueueRun, public testing::WithParamInterface<AbortCase> {};

// A 20-second clip keeps the first pass running long enough to stop it.
TEST_P(QueueAbort, StopDuringAPassAsksToRemoveTheJob) {
    const AbortCase& c = GetParam();
    createQueuePage();
    openClip(20);
    composeJob("film_new.avi", "2");
    // The job file's path is read before the run, so its deletion can be checked after a removal.
    const QString jobFile = queue().jobFileOf(0);
    control<QPushButton>(controls::startButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver().isRunning(Stage::FirstPass); }, 60000));

    // The first Yes confirms the abort, then the case's answer decides removal; the two questions
    // come in that order.
    messages_ = ScriptedMessages({MessageAnswer::Yes, c.removal});
    control<QPushButton>(controls::stopButton)->click();

    ASSERT_EQ(warnings(), (QStringList{"Do you really want to abort your current job?",
                                       "Do you want to remove this job from the queue?"}));
    EXPECT_FALSE(window().context().jobInProgress());
    EXPECT_EQ(notices_.shown.constLast(), "Job aborted by user!");
    EXPECT_TRUE(control<QProgressBar>(controls::jobProgressBar)->isHidden());
    EXPECT_FALSE(enabled(controls::stopButton));
    // Removing the only job empties the queue, deletes its job file and turns off Start and the
    // editing buttons.
    if (c.removal == MessageAnswer::Yes) {
        EXPECT_EQ(queue().jobCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(jobFile));
        for (const char* name : {controls::startButton, controls::deleteJobButton,
                                 controls::moveJobUpButton, controls::moveJobDownButton}) {
            EXPECT_FALSE(enabled(name)) << name;
        }
    } else {
        // Keeping the job marks its row aborted, leaves its job file in place and leaves Start
        // enabled.
        ASSERT_EQ(queue().jobCount(), 1);
        EXPECT_EQ(queue().statusAt(0), JobStatus::Aborted);
        EXPECT_TRUE(QFileInfo::exists(jobFile));
        EXPECT_TRUE(enabled(controls::startButton));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, QueueAbort,
                         testing::Values(AbortCase{"Kept", MessageAnswer::No},
                                         AbortCase{"Removed", MessageAnswer::Yes}),
                         [](const testing::TestParamInfo<AbortCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace ombrel::test
