/*
 * Checks what the main window does when it closes: it writes the interface choices to the user
 * registry for a new window to read back, removes the preview folder, and asks the quit question
 * only while a job runs. Each test builds its window through the fixture's createWindow, so
 * message boxes are answered by the scripted messages_ and registry values stay in the test's own
 * home. The CloseQuery suite runs one real job of a generated clip and checks both answers to the
 * quit question.
 */
#include "MainWindowFixture.h"

#include "jobs/ToolSettings.h"
#include "pipeline/JobPipeline.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"
#include "source/TestClips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

namespace ombrel::test {
namespace {

// The window keeps its main settings as values under this key of the current user; the tests both
// read and write through it.
const QString mainKey = QStringLiteral("Software\\Ombrel");

using ClosingAndSettings = MainWindowTest;

TEST_F(ClosingAndSettings, TheInterfaceSettingsAreWrittenAtClosingAndReadBack) {
    createWindow();
    control<QCheckBox>(controls::showHintsCheckBox)->setChecked(false);
    control<QCheckBox>(controls::stayOnTopCheckBox)->setChecked(true);
    control<QCheckBox>(controls::jobResetsSettingsCheckBox)->setChecked(true);
    control<QComboBox>(controls::priorityList)->setCurrentIndex(2);
    // The priority is stored as soon as the list changes, not at closing, so the registry already
    // holds 2 before close() is called.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser).readDWord(mainKey, "Priority"), 2u);
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The runner path is taken as the window shows it, so the stored "VDM path" is compared with
    // whatever the window found rather than with a fixed string.
    const QString runner = control<QLineEdit>(controls::virtualDubModPathField)->text();

    // A preview folder made in the test's data home must be gone once close() has returned true.
    const QString preview = path("data/Ombrel/Preview");
    ASSERT_TRUE(QDir().mkpath(preview));
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(QFileInfo::exists(preview));

    const Registry settings(RegistryRoot::CurrentUser);
    EXPECT_EQ(settings.readDWord(mainKey, "Show hints"), 0u);
    EXPECT_EQ(settings.readDWord(mainKey, "Stay on top"), 1u);
    EXPECT_EQ(settings.readDWord(mainKey, "Job resets settings"), 1u);
    EXPECT_EQ(settings.readString(mainKey, "VDM path"), runner);
    EXPECT_EQ(settings.readString(mainKey, "Language"), "en_gb");

    // Destroying the first window before creating the second shows that the restored values come
    // from the registry.
    window_.reset();
    createWindow();
    EXPECT_FALSE(control<QCheckBox>(controls::showHintsCheckBox)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(controls::stayOnTopCheckBox)->isChecked());
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(control<QCheckBox>(controls::jobResetsSettingsCheckBox)->isChecked());
    // Every run starts at "Idle".
    EXPECT_EQ(control<QComboBox>(controls::priorityList)->currentIndex(), 0);
    // The reset to index 0 is also written back, replacing the 2 stored above.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser).readDWord(mainKey, "Priority"), 0u);
}

// Closing while a job is in progress, on a real job of a generated clip.
struct CloseCase {
    const char* name;
    MessageAnswer answer;
    // The value close() must return for this answer; it also picks which branch of the test runs.
    bool closes;
};

class CloseQuery : public MainWindowTest, public testing::WithParamInterface<CloseCase> {
protected:
    // Composes a job of a small clip into the window's queue and starts it.
    void startJob() {
        // generate returns an empty path when making the clip fails, and the assertion then stops
        // the test.
        const QString source =
            clips_.generate("film.avi", testPicture(4) + QStringList{"-c:v", "mpeg4"});
        ASSERT_FALSE(source.isEmpty());
        window().openHandedOver({source});
        // composeJob answers Yes to anything composing asks, so the outcome can be checked for
        // Added without any user input.
        const CompositionResult added = composeJob(clips_.path("film_new.avi"), "1");
        ASSERT_EQ(added.outcome, CompositionResult::Outcome::Added);
        // Boxes raised while opening and composing are dropped, so the later size check counts
        // only the quit question.
        messages_.clear();
        // The job file returned by composing is started directly; jobInProgress must be true, or
        // close() would not ask.
        window().context().pipeline().startJob(added.jobFile);
        ASSERT_TRUE(window().context().jobInProgress());
    }

    ClipFolder clips_;
};

TEST_P(CloseQuery, AsksOnlyWhileAJobIsInProgress) {
    const CloseCase& c = GetParam();
    // With one scripted answer, the single box that close() raises receives c.answer.
    messages_ = ScriptedMessages({c.answer});
    createWindow();
    startJob();

    EXPECT_EQ(window().close(), c.closes);
    // Exactly one box, whichever way the user answers.
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().caption, "Ombrel - Question!");
    EXPECT_EQ(messages_.asked().constFirst().text,
              "Do you really want to abort your jobs and quit the program?");
    JobQueue& queue = window().context().queue();
    if (c.closes) {
        // Closing asks nothing more: the job is aborted and stays in the list.
        EXPECT_FALSE(window().context().jobInProgress());
        EXPECT_EQ(queue.jobCount(), 1);
        EXPECT_EQ(queue.statusAt(0), JobStatus::Aborted);
    } else {
        EXPECT_TRUE(window().context().jobInProgress());
        EXPECT_EQ(queue.statusAt(0), JobStatus::Running);
        // The job goes on to its end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window().context().jobInProgress(); }, 60000));
        EXPECT_EQ(queue.statusAt(0), JobStatus::Done);
        // Cleared so the idle close is checked against an empty list.
        messages_.clear();
        EXPECT_TRUE(window().close());
        EXPECT_TRUE(messages_.asked().isEmpty());
    }
}

// The generated test names end in the case's name, No or Yes, taken from CloseCase::name.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuery,
                         testing::Values(CloseCase{"No", MessageAnswer::No, false},
                                         CloseCase{"Yes", MessageAnswer::Yes, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return info.param.name;
                         });

// With no job started, close() succeeds and no box is raised.
TEST_F(ClosingAndSettings, AnIdleWindowClosesWithoutAQuestion) {
    createWindow();
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(messages_.asked().isEmpty());
}

} // namespace
} // namespace ombrel::test
