/*
 * Exercises the main window built by the shared fixture: retranslation of its texts, key shortcuts
 * across language changes, paths handed over while a modal dialog runs, minimising without a tray,
 * hints that follow a check box and the wait window during the tool search. Two small clips are
 * generated once for the whole suite and shared by every test. Tests that switch language give the
 * fixture a translator before creating the window. File dialog requests and questions are read
 * back through the fixture's recorders.
 */
#include "MainWindowFixture.h"

#include "queue/JobQueue.h"
#include "source/TestClips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QTest>

namespace ombrel::test {
namespace {

class WindowBehaviour : public MainWindowTest {
protected:
    // Runs once before the suite's first test; the clip folder it makes is freed by
    // TearDownTestSuite after the last test.
    static void SetUpTestSuite() {
        clips_ = new ClipFolder;
        // An MPEG-4 clip whose handler code the codec table does not know.
        clip_ = clips_->generate("clip.avi", testPicture(1) + QStringList{"-c:v", "mpeg4"});
        other_ = clips_->generate("other.avi", testPicture(1) + QStringList{"-c:v", "mpeg4"});
    }
    static void TearDownTestSuite() { delete clips_; }

    static inline ClipFolder* clips_ = nullptr;
    static inline QString clip_;
    static inline QString other_;
};

TEST_F(WindowBehaviour, AChangeOfLanguageRenewsTheWindowsTexts) {
    // The translator is made before createWindow, so the window is created with it already in
    // place.
    translator_ = std::make_unique<i18n::Translator>(QStringLiteral(OMBREL_TEST_LOCALE_DIR));
    createWindow();
    window().openHandedOver({clip_});
    auto* priorities = control<QComboBox>(controls::priorityList);
    // Index 2 is a non-default choice, so the test can check that retranslation keeps the
    // selection; it reads "Czas rzeczywisty" in Polish and "Real time" in English.
    priorities->setCurrentIndex(2);
    // The clip's codec is unknown to the table, which gives a field text that has its own
    // translation to check.
    EXPECT_EQ(control<QLabel>(controls::codecField)->text(), "unknown");

    translator_->setLanguage("pl");

    EXPECT_EQ(control<QPushButton>(controls::openAviButton)->text(), "Otwórz AVI");
    EXPECT_EQ(control<QGroupBox>(controls::jobsControlPanel)->title(), "Panel zadań");
    EXPECT_EQ(control<QPushButton>(controls::audioConversionButton)->toolTip(),
              "Tu możesz przekonwertować ścieżki dźwiękowe.\nTylko dla formatów ac3 i mp3.");
    EXPECT_EQ(control<QComboBox>(controls::targetSizeList)->toolTip(),
              "Wpisz żądaną wartość albo wybierz jeden z dostępnych rozmiarów.");
    EXPECT_EQ(control<QPushButton>(controls::associationButton)->text(), "Skojarz z plikami AVI");
    EXPECT_EQ(control<QLabel>(controls::codecField)->text(), "nieznany");
    // The list is translated and keeps its position; the sizes are never translated.
    EXPECT_EQ(priorities->itemText(0), "Bezczynny");
    EXPECT_EQ(priorities->currentIndex(), 2);
    EXPECT_EQ(priorities->currentText(), "Czas rzeczywisty");
    EXPECT_EQ(control<QComboBox>(controls::targetSizeList)->itemText(1), "700");
    // Texts the catalogue lacks stay English.
    EXPECT_EQ(control<QPushButton>(controls::saveAviButton)->text(), "Save AVI");

    // Switching back shows that the English texts return, not just that the Polish ones appear.
    translator_->setLanguage("en_gb");
    EXPECT_EQ(control<QPushButton>(controls::openAviButton)->text(), "Open AVI");
    EXPECT_EQ(priorities->currentText(), "Real time");
}

TEST_F(WindowBehaviour, TheOpenSaveAndAddKeysWorkAfterEachChangeOfLanguage) {
    translator_ = std::make_unique<i18n::Translator>(QStringLiteral(OMBREL_TEST_LOCALE_DIR));
    createWindow();
    window().openHandedOver({clip_});
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    struct Case {
        const char* language;
        const char* openCaption;
    };
    for (const Case& c :
         {Case{"pl", "Otwórz AVI"}, Case{"en_gb", "Open AVI"}, Case{"pl", "Otwórz AVI"}}) {
        SCOPED_TRACE(c.language);
        translator_->setLanguage(c.language);
        // Cleared each round, so that indices 0 and 1 are this round's open and save requests.
        files_.requests.clear();
        // A button's key clicks it a moment later, as a click shown on the button.
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
        // The request is waited for, up to 5000 ms, because the click follows the key press only
        // after a delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files_.requests.size() == 1; }, 5000));
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files_.requests.size() == 2; }, 5000));
        EXPECT_EQ(files_.requests[0].caption, QString::fromUtf8(c.openCaption));
        EXPECT_EQ(files_.requests[1].caption, "Save AVI");
        // Add to queue sits on another page; its key is the button's all the same.
        EXPECT_EQ(control<QPushButton>(controls::addToQueueButton)->shortcut(),
                  QKeySequence("Ctrl+D"));
    }
}

TEST_F(WindowBehaviour, PathsHandedOverWhileAModalWindowIsOpenWaitForItToClose) {
    createWindow();
    window().show();
    QDialog dialog(&window());
    // Starts as true, so the check below fails if the timer never fired.
    bool loadedWhileOpen = true;
    // A zero timeout fires inside dialog.exec's own event loop, so the paths arrive while the
    // dialog is modal.
    QTimer::singleShot(0, &dialog, [&] {
        window().openHandedOver({clip_, other_});
        // qWait keeps processing events for 300 ms, which gives the window a chance to load a path
        // if it did not wait for the dialog.
        QTest::qWait(300);
        loadedWhileOpen = window().context().source().isLoaded();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_FALSE(loadedWhileOpen);
    // Then both open in order; the last stays loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return window().context().source().isLoaded() &&
               window().context().source().properties().path == other_;
    }));
    // Neither handed-over path may lead to a question or warning.
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(WindowBehaviour, WithoutATrayAMinimisedWindowStaysWithinReach) {
    // The test relies on there being no tray; on a platform that has one, it stops here.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    createWindow();
    window().show();
    window().showMinimized();
    // Lets the minimise take effect before the window's state is read.
    QApplication::processEvents();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().isMinimized());
    // A second start brings it back.
    window().openHandedOver({});
    EXPECT_FALSE(window().isMinimized());
}

TEST_F(WindowBehaviour, HintsShowOnlyWhileShowBalloonsHintsIsChecked) {
    createWindow();
    window().show();
    auto* button = control<QPushButton>(controls::openAviButton);
    auto* hints = control<QCheckBox>(controls::showHintsCheckBox);
    // Each ask first hides any hint and waits for it to go, so a hint left from the previous ask
    // cannot pass for a new one.
    const auto askForHint = [&] {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        // A tooltip help event at point (2, 2) inside the button, the same request a hover makes
        // for a hint.
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
        return QToolTip::isVisible() && QToolTip::text() == button->toolTip();
    };
    EXPECT_TRUE(askForHint());
    hints->setChecked(false);
    EXPECT_FALSE(askForHint());
    hints->setChecked(true);
    EXPECT_TRUE(askForHint());
    QToolTip::hideText();
}

TEST_F(WindowBehaviour, TheWaitWindowStaysWhileTheProgramFilesAreSearched) {
    // A program folder without a VirtualDubMod of its own, and no stored path: the long search.
    const ScopedEnvironment programFolder("OMBREL_PROGRAM_DIR", path("program").toUtf8());
    // The empty folder is made after the variable is set and before the window, whose creation
    // starts the search.
    ASSERT_TRUE(QDir().mkpath(path("program")));
    createWindow();
    // The wait window has already appeared once by the time createWindow returns.
    EXPECT_EQ(waitShown_, 1);
    // The search may be long, hence the 60 second limit; after it ends, the wait window must have
    // closed exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().tools().searching(); }, 60000));
    EXPECT_EQ(waitClosed_, 1);
    // Whatever the search found is shown once it ends.
    EXPECT_FALSE(control<QLineEdit>(controls::virtualDubModStatusField)->text().isEmpty());
}

} // namespace
} // namespace ombrel::test
