/*
 * Checks that choosing from the Language list retranslates the window's buttons, the queue's
 * status texts and the list's own entries, and that the last choice is written to the user's
 * settings when the window closes. Each list item carries its language code as data, and the
 * entries are re-sorted by their names in the chosen language.
 */
#include "MainWindowFixture.h"
#include "pipeline/QtPrinting.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"

#include <QComboBox>
#include <QPushButton>

namespace ombrel::test {
namespace {

// The program's own Polish and German catalogues, chosen from the "Language" list as a user does.
class ProgramLanguages : public MainWindowTest {
protected:
    QComboBox* languages() { return control<QComboBox>(controls::languageList); }
    // Sets the index, then emits activated by hand, because setCurrentIndex alone does not emit
    // it.
    void choose(const QString& code) {
        const int index = languages()->findData(code);
        // An unknown code stops the test here rather than choosing index -1.
        ASSERT_GE(index, 0) << code.toStdString();
        languages()->setCurrentIndex(index);
        emit languages()->activated(index);
    }
    QStringList shownNames() {
        QStringList names;
        for (int i = 0; i < languages()->count(); ++i) {
            names << languages()->itemText(i);
        }
        return names;
    }
};

TEST_F(ProgramLanguages, ChoosingALanguageRenewsTheWindowTheListAndTheQueuedJobs) {
    createWindow();
    JobQueue& queue = window().context().queue();
    queue.addWaitingJob(QStringLiteral("first_new"));
    queue.addWaitingJob(QStringLiteral("second_new"));
    // One job done and one left waiting, so both status texts are checked in each language.
    queue.setJobStatus(QStringLiteral("second_new"), JobStatus::Done);
    EXPECT_EQ(shownNames(), QStringList({"English (United Kingdom)", "German", "Polish"}));

    struct Case {
        QString code;
        QString openAvi;
        QString waiting;
        QString done;
        QStringList names; // sorted by the shown name, in the chosen language
    };
    const Case cases[] = {
        {"de",
         "AVI öffnen",
         "wartet...",
         "fertig",
         {"Deutsch", "Englisch (Vereinigtes Königreich)", "Polnisch"}},
        {"pl",
         "Otwórz AVI",
         "oczekujące...",
         "gotowe",
         {"Angielski (Wielka Brytania)", "Niemiecki", "Polski"}},
        {"en_gb",
         "Open AVI",
         "waiting...",
         "done",
         {"English (United Kingdom)", "German", "Polish"}},
    };
    // The cases end on en_gb, so the window is back in English before the last choice.
    for (const Case& c : cases) {
        choose(c.code);
        EXPECT_EQ(control<QPushButton>(controls::openAviButton)->text(), c.openAvi);
        EXPECT_EQ(queue.statusTextAt(0), c.waiting);
        EXPECT_EQ(queue.statusTextAt(1), c.done);
        EXPECT_EQ(shownNames(), c.names) << c.code.toStdString();
        EXPECT_EQ(languages()->currentData().toString(), c.code);
    }

    choose("pl");
    window().close();
    // After the window closes, the last choice, pl, is read back from the current user's settings
    // under the Language value.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser)
                  .readString(QStringLiteral("Software\\Ombrel"), QStringLiteral("Language"), {}),
              "pl");
}

} // namespace
} // namespace ombrel::test
