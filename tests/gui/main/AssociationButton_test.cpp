/*
 * Tests the main window's association button, which runs a helper to write or remove a desktop
 * entry for AVI files, reports the outcome in a message, and switches its text and tooltip between
 * associating and removing. The window comes from createWindow in the MainWindowTest fixture, and
 * the messages it shows collect in messages_. entryPath gives the entry file's location, which the
 * tests write to or check for. clickAndWait checks that the button stays disabled while the helper
 * runs, then waits up to ten seconds for it to come back.
 */
#include "MainWindowFixture.h"
#include "shellverb/AssociationEntryFile.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace ombrel::test {
namespace {

class AssociationButtonTest : public MainWindowTest {
protected:
    QPushButton* button() { return control<QPushButton>(controls::associationButton); }
    QString entryPath() const {
        return associationEntryPath(QProcessEnvironment::systemEnvironment());
    }
    // Clicks and waits until the helper has ended and the button is usable again.
    void clickAndWait() {
        button()->click();
        EXPECT_FALSE(button()->isEnabled()) << "the button waits for the helper";
        // If the wait times out, the EXPECT fails but the test goes on, so the later checks still
        // report what state was reached.
        EXPECT_TRUE(waitUntil([this] { return button()->isEnabled(); }, 10000));
    }
};

// The first click must write an entry with the AVI MIME type, its name and the program's path,
// show one information message, and switch the button to removal. The second click must delete the
// file and switch the button back. Clearing the messages in between makes each count cover a
// single click.
TEST_F(AssociationButtonTest, EachClickRunsTheHelperAndTheButtonFollowsTheEntry) {
    createWindow();
    EXPECT_EQ(button()->text(), "Associate with AVI file");
    EXPECT_EQ(button()->toolTip(),
              "Creates a new action in right-click context menu for AVI files.");

    clickAndWait();
    ASSERT_TRUE(QFile::exists(entryPath()));
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray written = entry.readAll();
    EXPECT_TRUE(written.contains("MimeType=video/x-msvideo;")) << written.constData();
    EXPECT_TRUE(written.contains("Name=Open with Ombrel\n")) << written.constData();
    EXPECT_TRUE(written.contains(QDir(OMBREL_PROGRAM_DIR).filePath("ombrel").toUtf8()))
        << written.constData();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().icon, MessageIcon::Information);
    EXPECT_EQ(messages_.asked().constFirst().text,
              "Ombrel has been successfully associated with AVI files.");
    EXPECT_EQ(button()->text(), "Remove association");
    EXPECT_EQ(button()->toolTip(), "Removes right-click context menu for AVI files.");

    messages_.clear();
    clickAndWait();
    EXPECT_FALSE(QFile::exists(entryPath()));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().text,
              "AVI file association has been successfully removed.");
    EXPECT_EQ(button()->text(), "Associate with AVI file");
}

TEST_F(AssociationButtonTest, AnEntryMadeBeforeTheStartIsOfferedForRemoval) {
    // The entry is written before the window exists, so the removal text can come only from
    // finding the entry when the window is built.
    QDir().mkpath(QFileInfo(entryPath()).path());
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Open with Ombrel\nExec=ombrel %f\n");
    entry.close();
    createWindow();
    EXPECT_EQ(button()->text(), "Remove association");
}

TEST_F(AssociationButtonTest, AFailedChangeShowsTheErrorAndKeepsTheButton) {
    // The applications folder cannot be made: a file stands in its place.
    QDir().mkpath(path("data"));
    QFile blocker(path("data/applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    createWindow();

    clickAndWait();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().icon, MessageIcon::Error);
    EXPECT_EQ(messages_.asked().constFirst().text,
              "Ombrel was unable to associate with AVI files.\r\nProbably there was a problem "
              "accessing the system registry.");
    EXPECT_EQ(button()->text(), "Associate with AVI file");
}

} // namespace
} // namespace ombrel::test
