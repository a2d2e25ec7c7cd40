/*
 * Checks the message boxes WindowMessages shows: caption, icon, text, buttons, default button,
 * modality and owner, and the answer returned for each way a user can end a box. Every box blocks
 * its caller, so answerNextBox is armed first. Its polling timer then runs inside the box's own
 * event loop, records what the box shows into a SeenBox and ends the box by a click, Escape,
 * closing or freeing the owner. The fixture shows an active owner window before each test and
 * uninstalls any translator afterwards. One test without the fixture covers the case of no active
 * window.
 */
#include "gui/messages/WindowMessages.h"

#include "i18n/Translator.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace ombrel {
namespace {

QApplication& application() {
    // Static because QApplication keeps using argc and argv after it is constructed, so they must
    // outlive it.
    static int argc = 1;
    static char name[] = "WindowMessages_test";
    static char* argv[] = {name, nullptr};
    // Windows are painted offscreen also when the test is started without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Left alive to the end: windows and fonts still refer to it while statics go.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// What a box showed while it was open.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Button text by standard role, filled from every button the box has.
    std::map<QMessageBox::StandardButton, QString> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    // The box's parent widget, compared with the window a test expects to own the box; null for a
    // box shown without a parent.
    QWidget* parent = nullptr;
    // Set only when a box was found, so a test can tell a box that never appeared from one that
    // showed default values.
    bool seen = false;
};

// How the user ends a box.
enum class Close { Ok, Yes, No, Escape, TitleBar, OwnerFreed };

// Waits for the next modal box, notes what it shows and ends it as the user would.
void answerNextBox(Close close, SeenBox* seen) {
    // Made on the heap and freed by deleteLater once a box is handled; it must be started before
    // the blocking call, because nothing else in the test runs until the box closes.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, close, seen] {
        // Until the box appears there may be no modal widget, or one that is not yet visible; the
        // poll then simply tries again 5 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        // Stopped before the box is ended, so that neither this box nor a later one is handled
        // twice.
        poll->stop();
        poll->deleteLater();
        seen->seen = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // Keyed by standard button, so the map compares equal to the expected one whatever the
        // order of the buttons.
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons[box->standardButton(button)] = button->text();
        }
        if (box->defaultButton()) {
            seen->defaultButton = box->standardButton(box->defaultButton());
        }
        seen->textFormat = box->textFormat();
        seen->modality = box->windowModality();
        seen->parent = box->parentWidget();
        switch (close) {
        case Close::Ok:
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            break;
        case Close::Yes:
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            break;
        case Close::No:
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            break;
        case Close::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Close::TitleBar:
            box->close();
            break;
        case Close::OwnerFreed:
            // Freeing the owner takes the box with it, so the box ends with no button pressed.
            box->parentWidget()->deleteLater();
            break;
        }
    });
    poll->start();
}

class WindowMessagesTest : public testing::Test {
protected:
    // Each test gets a fresh owner that is shown and active, so a box shown without an explicit
    // owner has an active window to attach to.
    void SetUp() override {
        application();
        owner_ = std::make_unique<QWidget>();
        owner_->setWindowTitle(QStringLiteral("owner"));
        owner_->resize(300, 200);
        owner_->show();
        owner_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner_.get()));
    }

    // Uninstalled after every test, so a language installed by one test does not change the
    // captions checked by the next.
    void TearDown() override { i18n::Translator::install(nullptr); }

    std::unique_ptr<QWidget> owner_;
    WindowMessages messages_;
};

// Expected English button words; the Polish test builds its own maps.
const std::map<QMessageBox::StandardButton, QString> okButton = {{QMessageBox::Ok, "OK"}};
const std::map<QMessageBox::StandardButton, QString> yesNoButtons = {{QMessageBox::Yes, "Yes"},
                                                                     {QMessageBox::No, "No"}};

struct BoxCase {
    const char* name;
    std::function<MessageAnswer(WindowMessages&, const QString&)> show;
    QString caption;
    QMessageBox::Icon icon;
    std::map<QMessageBox::StandardButton, QString> buttons;
    Close close;
    MessageAnswer answer;
};

void PrintTo(const BoxCase& box, std::ostream* out) {
    *out << box.name;
}

class Box : public WindowMessagesTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(Box, ShowsItsCaptionIconTextAndButtonsOverTheActiveWindowAndGivesTheAnswer) {
    const BoxCase& expected = GetParam();
    SeenBox seen;
    answerNextBox(expected.close, &seen);
    const MessageAnswer answer = expected.show(
        messages_, QStringLiteral("The file <clip>.avi is gone!\r\nLook for it?\n\rReally?"));
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(answer, expected.answer);
    EXPECT_EQ(seen.caption, expected.caption);
    EXPECT_EQ(seen.icon, expected.icon);
    EXPECT_EQ(seen.text, QStringLiteral("The file <clip>.avi is gone!\nLook for it?\nReally?"));
    EXPECT_EQ(seen.textFormat, Qt::PlainText);
    EXPECT_EQ(seen.buttons, expected.buttons);
    // A single-button box must default to Ok, and a Yes/No box to Yes.
    EXPECT_EQ(seen.defaultButton,
              expected.buttons.size() == 1 ? QMessageBox::Ok : QMessageBox::Yes);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.parent, owner_.get());
}

using M = WindowMessages;
// Escape or the title bar gives No where the box has a No button and Ok otherwise, as the
// InformationEscape, ErrorTitleBar, QuestionEscape and NewsTitleBar cases expect.
const BoxCase boxCases[] = {
    {"WarningOk", [](M& m, const QString& t) { return m.warning(t); }, "Ombrel - Warning!",
     QMessageBox::Warning, okButton, Close::Ok, MessageAnswer::Ok},
    {"InformationEscape", [](M& m, const QString& t) { return m.information(t); },
     "Ombrel - Information!", QMessageBox::Information, okButton, Close::Escape, MessageAnswer::Ok},
    {"ErrorTitleBar", [](M& m, const QString& t) { return m.error(t); }, "Ombrel - Error!",
     QMessageBox::Critical, okButton, Close::TitleBar, MessageAnswer::Ok},
    {"QuestionYes", [](M& m, const QString& t) { return m.question(t); }, "Ombrel - Question!",
     QMessageBox::Question, yesNoButtons, Close::Yes, MessageAnswer::Yes},
    {"QuestionNo", [](M& m, const QString& t) { return m.question(t); }, "Ombrel - Question!",
     QMessageBox::Question, yesNoButtons, Close::No, MessageAnswer::No},
    {"QuestionEscape", [](M& m, const QString& t) { return m.question(t); }, "Ombrel - Question!",
     QMessageBox::Question, yesNoButtons, Close::Escape, MessageAnswer::No},
    {"NewsYes", [](M& m, const QString& t) { return m.news(t); }, "Ombrel - News!",
     QMessageBox::Information, yesNoButtons, Close::Yes, MessageAnswer::Yes},
    {"NewsTitleBar", [](M& m, const QString& t) { return m.news(t); }, "Ombrel - News!",
     QMessageBox::Information, yesNoButtons, Close::TitleBar, MessageAnswer::No},
    {"CustomQuestionYes",
     [](M& m, const QString& t) {
         return m.ask({QStringLiteral("Ombrel - Own question"), t, MessageIcon::Warning,
                       MessageButtons::YesNo});
     },
     "Ombrel - Own question", QMessageBox::Warning, yesNoButtons, Close::Yes, MessageAnswer::Yes},
    {"CustomOkEscape",
     [](M& m, const QString& t) {
         return m.ask(
             {QStringLiteral("Ombrel - Own note"), t, MessageIcon::Error, MessageButtons::Ok});
     },
     "Ombrel - Own note", QMessageBox::Critical, okButton, Close::Escape, MessageAnswer::Ok},
};

// Names each instance after its case, so a failure reads as, for example,
// WindowMessages/Box.ShowsItsCaptionIconTextAndButtonsOverTheActiveWindowAndGivesTheAnswer/QuestionNo.
INSTANTIATE_TEST_SUITE_P(WindowMessages, Box, testing::ValuesIn(boxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagesTest, ButtonWordsAndCaptionsFollowTheInstalledLanguage) {
    i18n::Translator polish(QStringLiteral(OMBREL_TEST_LOCALE_DIR));
    polish.setLanguage(QStringLiteral("pl"));
    // Installed for the whole application; TearDown uninstalls it again.
    i18n::Translator::install(&polish);

    SeenBox question;
    answerNextBox(Close::No, &question);
    EXPECT_EQ(messages_.question(QStringLiteral("Czy?")), MessageAnswer::No);
    EXPECT_EQ(question.caption, QStringLiteral("Ombrel - Pytanie!"));
    const std::map<QMessageBox::StandardButton, QString> polishYesNo = {
        {QMessageBox::Yes, QStringLiteral("Tak")}, {QMessageBox::No, QStringLiteral("Nie")}};
    EXPECT_EQ(question.buttons, polishYesNo);

    SeenBox warning;
    answerNextBox(Close::Ok, &warning);
    EXPECT_EQ(messages_.warning(QStringLiteral("Uwaga")), MessageAnswer::Ok);
    EXPECT_EQ(warning.caption, QStringLiteral("Ombrel - Warning!")) << "no translation: English";
    const std::map<QMessageBox::StandardButton, QString> polishOk = {
        {QMessageBox::Ok, QStringLiteral("Dobrze")}};
    EXPECT_EQ(warning.buttons, polishOk);
}

TEST_F(WindowMessagesTest, AnOwnerSetWhileShownTakesTheBoxesAndGivesThemBackWhenItGoes) {
    auto* waitWindow = new QWidget(nullptr, Qt::Tool);
    waitWindow->resize(200, 80);
    waitWindow->show();
    // The tool window is made the owner explicitly, even though it is not the active window.
    messages_.setOwner(waitWindow);

    SeenBox overWait;
    answerNextBox(Close::Ok, &overWait);
    messages_.warning(QStringLiteral("VirtualDubMod not found!"));
    EXPECT_EQ(overWait.parent, waitWindow);

    // A hidden owner is passed over, so the box goes to the active window instead.
    waitWindow->hide();
    owner_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner_.get()));
    SeenBox overActive;
    answerNextBox(Close::Ok, &overActive);
    messages_.warning(QStringLiteral("hidden owner"));
    EXPECT_EQ(overActive.parent, owner_.get());

    // Shown again before it is deleted, so that the fallback below comes from the deletion and not
    // from the window being hidden.
    waitWindow->show();
    delete waitWindow;
    owner_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner_.get()));
    SeenBox afterDeletion;
    answerNextBox(Close::Ok, &afterDeletion);
    messages_.warning(QStringLiteral("deleted owner"));
    EXPECT_EQ(afterDeletion.parent, owner_.get());
}

TEST_F(WindowMessagesTest, AnActiveToolWindowGivesTheBoxToTheWindowItBelongsToIfAny) {
    struct ToolCase {
        const char* name;
        QWidget* toolParent;
        QWidget* boxParent;
    };
    // A tool window with a parent hands the box to that parent; a parentless one leaves the box
    // with no parent, rather than making the tool window its parent.
    const ToolCase cases[] = {{"own tool window", owner_.get(), owner_.get()},
                              {"notice without parent", nullptr, nullptr}};
    for (const ToolCase& tool : cases) {
        SCOPED_TRACE(tool.name);
        QWidget notice(tool.toolParent, Qt::Tool);
        notice.resize(120, 60);
        notice.show();
        notice.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&notice));
        SeenBox seen;
        answerNextBox(Close::Ok, &seen);
        messages_.information(QStringLiteral("Job aborted by user!"));
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.parent, tool.boxParent);
    }
}

TEST_F(WindowMessagesTest, ABoxWhoseOwnerIsFreedWhileOpenGoesWithItUnanswered) {
    const struct {
        MessageButtons buttons;
        MessageAnswer answer;
    } cases[] = {{MessageButtons::YesNo, MessageAnswer::No},
                 {MessageButtons::Ok, MessageAnswer::Ok}};
    for (const auto& box : cases) {
        // The QPointer becomes null once the owner is deleted, which is what the final check
        // reads.
        QPointer<QWidget> owner = new QWidget(nullptr, Qt::Tool);
        owner->show();
        messages_.setOwner(owner);
        SeenBox seen;
        answerNextBox(Close::OwnerFreed, &seen);
        EXPECT_EQ(messages_.ask({QStringLiteral("Ombrel - Question!"), QStringLiteral("Again?"),
                                 MessageIcon::Question, box.buttons}),
                  box.answer);
        ASSERT_TRUE(seen.seen);
        // The owner is really gone, freed by the deleteLater in answerNextBox.
        EXPECT_TRUE(owner.isNull());
    }
}

// A plain test without the fixture, so no owner window has been made for it.
TEST(WindowMessagesWithoutWindows, ShowsTheBoxWithoutParentWhenNoWindowIsActive) {
    application();
    // Relies on no window being left active by earlier tests; if one is, the case stops here.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    WindowMessages messages;
    SeenBox seen;
    answerNextBox(Close::Yes, &seen);
    EXPECT_EQ(messages.news(QStringLiteral("A new version is out.")), MessageAnswer::Yes);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

} // namespace
} // namespace ombrel
