/*
 * Tests drive a ScriptEditorWindow on an offscreen application, using a temporary script file.
 * Each test writes script bytes to that file and opens the editor's window on its path, passing a
 * callback that counts how often the window hands control back. It then works the window's named
 * controls and checks three things: the text shown, the bytes written back and the callback count.
 * The constructor writes the generated two-line script first, and settle() delivers pending
 * deferred deletes, so a QPointer can show that a window freed itself. The last test checks the
 * free function scriptLines directly.
 */
#include "gui/notices/OffscreenApplication.h"
#include "gui/script/ScriptEditorWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ombrel {
namespace {

// Two lines written by the script writer: CR LF, a path with a non-ASCII letter and a
// non-breaking space, which an untouched script must keep.
const QByteArray generatedScript = "AVISource(\"/v\xc3\xa9"
                                   "deo\xc2\xa0"
                                   "1.avi\", audio=false)\r\n"
                                   "AddBorders(0,64,0,64)\r\n";

class ScriptEditorWindowTest : public ::testing::Test {
protected:
    ScriptEditorWindowTest() {
        // The fixture writes the generated script, so every test starts from the same bytes on
        // disk.
        test::offscreenApplication();
        writeScript(generatedScript);
    }

    void writeScript(const QByteArray& bytes) {
        QFile file(scriptPath);
        // ASSERT_TRUE inside a void helper returns only from this helper, so a failed open is
        // reported and the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate matters when a shorter script replaces a longer one: "BlankClip()\r\n" written
        // over the generated script must leave no bytes of the old second line behind.
        file.write(bytes);
    }
    QByteArray scriptBytes() const {
        QFile file(scriptPath);
        // A file that can't be opened reads as an empty array, so it differs from every non-empty
        // expected script.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    ScriptEditDialog& open() {
        // Each call registers a fresh callback that increments closedCalls. The returned reference
        // is to the window the editor holds, which may delete itself later, so tests that need to
        // see it gone keep a QPointer guard.
        editor->editScript(scriptPath, [this] { ++closedCalls; });
        EXPECT_NE(editor->openWindow(), nullptr);
        return *editor->openWindow();
    }
    template <class T> static T* control(QWidget& window, const char* name) {
        // The lookup is by object name, and the failure message names the missing control.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPlainTextEdit& memo(QWidget& window) {
        return *control<QPlainTextEdit>(window, "scriptMemo");
    }
    // Only DeferredDelete events are delivered, the kind deleteLater queues; other posted events
    // stay queued.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir folder;
    // This line relies on folder being declared above it, since members are initialised in
    // declaration order.
    QString scriptPath = folder.filePath(QStringLiteral("script.avs"));
    // One test replaces this with an editor that has a parent widget.
    std::unique_ptr<ScriptEditorWindow> editor = std::make_unique<ScriptEditorWindow>();
    int closedCalls = 0;
};

TEST_F(ScriptEditorWindowTest, ShowsTheScriptInAModalWindow) {
    ScriptEditDialog& window = open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("AviSynth script Editor"));
    // toPlainText joins blocks with '\n', so a count of 2 also shows that the final CR LF of the
    // file made no empty third block.
    EXPECT_EQ(memo(window).toPlainText().split(u'\n').size(), 2);
    // toRawText keeps QChar::ParagraphSeparator between blocks and leaves the non-breaking space
    // as it is, whereas toPlainText would turn it into a plain space. So this shows the UTF-8
    // bytes of the path were decoded unchanged; chopped(2) drops the last CR LF, which has no
    // block after it.
    EXPECT_EQ(memo(window).document()->toRawText(),
              QString::fromUtf8(generatedScript.chopped(2))
                  .replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator)));
    EXPECT_EQ(closedCalls, 0); // the first pass waits for the window
}

// However the window closes, the pipeline goes on exactly once; only "Use" writes the text.
TEST_F(ScriptEditorWindowTest, EveryCloseCallsClosedOnceAndOnlyUseWrites) {
    enum class Close { Use, Cancel, TitleBar, Escape };
    struct Case {
        const char* name;
        Close how;
        QByteArray expected;
    };
    const QByteArray edited = "DirectShowSource(\"a.avi\", fps=25.000, audio=false)\r\n"
                              "\r\n"
                              "Crop(8, 72, -8, -72)\r\n";
    for (const Case& c :
         {Case{"Use", Close::Use, edited}, Case{"Cancel", Close::Cancel, generatedScript},
          Case{"title bar", Close::TitleBar, generatedScript},
          Case{"Escape", Close::Escape, generatedScript}}) {
        SCOPED_TRACE(c.name);
        // Each round restores the generated file and zeroes the count, because the "Use" round
        // rewrote the file.
        writeScript(generatedScript);
        closedCalls = 0;
        ScriptEditDialog& window = open();
        // The reference can't tell whether the window was deleted; the QPointer turns null when it
        // is.
        const QPointer<ScriptEditDialog> guard(&window);
        // An empty line inside is kept, the line break at the end makes no extra line.
        memo(window).setPlainText(QStringLiteral("DirectShowSource(\"a.avi\", fps=25.000, "
                                                 "audio=false)\n\nCrop(8, 72, -8, -72)\n"));
        switch (c.how) {
        case Close::Use:
            control<QPushButton>(window, "useButton")->click();
            break;
        case Close::Cancel:
            control<QPushButton>(window, "cancelButton")->click();
            break;
        case Close::TitleBar:
            window.close();
            break;
        case Close::Escape:
            QTest::keyClick(&window, Qt::Key_Escape);
            break;
        }
        // The callback has already run before any deferred delete is delivered.
        EXPECT_EQ(closedCalls, 1);
        settle();
        EXPECT_EQ(guard, nullptr); // the window freed itself
        // This is checked again after settle, so a second call made while the window is destroyed
        // would be caught.
        EXPECT_EQ(closedCalls, 1);
        // For "Use" every line, the empty one included, ends in CR LF:
        // "…audio=false)\r\n\r\nCrop(8, 72, -8, -72)\r\n". Every other route leaves the generated
        // bytes.
        EXPECT_EQ(scriptBytes(), c.expected);
    }
}

TEST_F(ScriptEditorWindowTest, UseWithoutChangesKeepsTheLinesWithCrLf) {
    struct Case {
        const char* name;
        QByteArray file;
    };
    // Three inputs all come back as the generated script after an unchanged "Use": LF endings
    // become CR LF, and a missing final break is added.
    for (const Case& c : {Case{"CR LF", generatedScript},
                          Case{"LF", QByteArray(generatedScript).replace("\r\n", "\n")},
                          Case{"no line break at the end", generatedScript.chopped(2)}}) {
        SCOPED_TRACE(c.name);
        writeScript(c.file);
        ScriptEditDialog& window = open();
        control<QPushButton>(window, "useButton")->click();
        settle();
        EXPECT_EQ(scriptBytes(), generatedScript);
    }
}

TEST_F(ScriptEditorWindowTest, RestoreBringsBackTheFileAndDiscardsTheEdits) {
    ScriptEditDialog& window = open();
    const QString shown = memo(window).toPlainText();
    memo(window).setPlainText(QStringLiteral("Version()"));
    // Restore keeps the window open and doesn't run the closed callback.
    control<QPushButton>(window, "restoreButton")->click();
    EXPECT_EQ(memo(window).toPlainText(), shown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closedCalls, 0);

    // The file as it is now, not as it was when the window opened.
    writeScript("BlankClip()\r\n");
    control<QPushButton>(window, "restoreButton")->click();
    // The file's trailing CR LF adds no empty line to the shown text.
    EXPECT_EQ(memo(window).toPlainText(), QStringLiteral("BlankClip()"));
}

TEST_F(ScriptEditorWindowTest, WrapLinesAndTheScrollBars) {
    const auto linesOf = [](int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            lines << QStringLiteral("Line%1()").arg(i);
        }
        return lines.join(u'\n');
    };
    struct Case {
        int lines;
        bool wrapped;
        bool horizontal;
        bool vertical;
    };
    ScriptEditDialog& window = open();
    QPlainTextEdit& text = memo(window);
    QCheckBox* wrap = control<QCheckBox>(window, "wrapLinesCheckBox");
    EXPECT_FALSE(wrap->isChecked());
    // The table gives the rule: from 14 lines the vertical bar is on and the horizontal bar off in
    // both wrap modes; below that, the horizontal bar shows only when lines aren't wrapped.
    for (const Case& c : {Case{2, false, true, false}, Case{2, true, false, false},
                          Case{13, false, true, false}, Case{13, true, false, false},
                          Case{14, false, false, true}, Case{14, true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.wrapped ? " wrapped" : " unwrapped"));
        // Set in both orders: the text after the check box, and the check box after the text.
        for (const bool textFirst : {false, true}) {
            // The box starts in the opposite state, so the click below toggles it to the wanted
            // state through its handler.
            wrap->setChecked(!c.wrapped);
            // When the text is set after the click, the box is clicked over a single line, so the
            // policies must be worked out again when the text changes.
            text.setPlainText(linesOf(textFirst ? c.lines : 1));
            if (textFirst) {
                QTest::mouseClick(wrap, Qt::LeftButton);
            } else {
                QTest::mouseClick(wrap, Qt::LeftButton);
                text.setPlainText(linesOf(c.lines));
            }
            EXPECT_EQ(wrap->isChecked(), c.wrapped);
            EXPECT_EQ(text.lineWrapMode(),
                      c.wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            EXPECT_EQ(text.horizontalScrollBarPolicy(),
                      c.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(text.verticalScrollBarPolicy(),
                      c.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
    }
    // Typing the fourteenth line brings the vertical bar.
    text.setPlainText(linesOf(13));
    // Unwrapped with 13 lines: the horizontal bar is on and the vertical bar off before typing.
    wrap->setChecked(false);
    text.moveCursor(QTextCursor::End);
    // The fourteenth line is made by key events rather than setPlainText, so the policies must
    // follow ordinary edits too.
    QTest::keyClick(&text, Qt::Key_Return);
    QTest::keyClicks(&text, QStringLiteral("Line13()"));
    EXPECT_EQ(text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ScriptEditorWindowTest, WhileTheProgramClosesAClosingWindowStartsNothing) {
    enum class Close { ByTheProgram, Use, TitleBar };
    struct Case {
        const char* name;
        Close how;
    };
    // In all three cases the window is freed and the pipeline callback never runs.
    for (const Case& c : {Case{"program closing with the window open", Close::ByTheProgram},
                          Case{"Use", Close::Use}, Case{"title bar", Close::TitleBar}}) {
        SCOPED_TRACE(c.name);
        closedCalls = 0;
        // For "Use" and the title bar, the program is already closing when the window opens; only
        // the first case opens it normally.
        editor->setProgramClosing(c.how != Close::ByTheProgram);
        ScriptEditDialog& window = open();
        const QPointer<ScriptEditDialog> guard(&window);
        switch (c.how) {
        case Close::ByTheProgram:
            // The flag alone, with no close call, is expected to close and free the open window.
            editor->setProgramClosing(true);
            break;
        case Close::Use:
            control<QPushButton>(window, "useButton")->click();
            break;
        case Close::TitleBar:
            window.close();
            break;
        }
        settle();
        EXPECT_EQ(guard, nullptr);
        EXPECT_EQ(closedCalls, 0);
    }
}

TEST_F(ScriptEditorWindowTest, AnEditorDestroyedWithItsWindowOpenStartsNothing) {
    QWidget owner;
    // The window is parented to owner rather than to the editor, as the next check shows. Even so,
    // destroying the editor must free it without running the callback.
    editor = std::make_unique<ScriptEditorWindow>(&owner);
    ScriptEditDialog& window = open();
    EXPECT_EQ(window.parentWidget(), &owner);
    const QPointer<ScriptEditDialog> guard(&window);
    editor.reset();
    settle();
    EXPECT_EQ(guard, nullptr);
    EXPECT_EQ(closedCalls, 0);
}

TEST_F(ScriptEditorWindowTest, ScriptLinesEndAtEveryKindOfLineBreak) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // CR LF, LF and a lone CR each end a line. A final break adds no empty line, empty input gives
    // no lines, and a lone CR LF gives one empty line.
    for (const Case& c :
         {Case{"", {}}, Case{"\r\n", {""}}, Case{"a\r\nb", {"a", "b"}}, Case{"a\nb\n", {"a", "b"}},
          Case{"a\rb\r", {"a", "b"}}, Case{"a\r\n\r\nb\r\n", {"a", "", "b"}}}) {
        EXPECT_EQ(scriptLines(c.bytes), c.lines) << c.bytes.toStdString();
    }
}

} // namespace
} // namespace ombrel
