/*
 * Tests the About window and the document and translators windows it opens, against a temporary
 * program folder that holds only thanks texts in English and German and an English changelog. Each
 * test builds its window from context(), which fixes the version, language, hint setting, folders
 * and language list, and an open callback that records each URL in opened_ instead of starting
 * another program. The window is driven through its show methods, and the result is read from its
 * child widgets, from opened_ or from the scripted messages. Every test shares one QApplication,
 * made on first use.
 */
#include "gui/about/AboutWindows.h"
#include "support/ScriptedMessages.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The QApplication is built on the first call and kept until the program ends. argc and argv are
// static because QApplication needs them to stay valid for as long as it lives.
QApplication& application() {
    static int argc = 1;
    static char name[] = "about-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class AboutWindowTest : public testing::Test {
protected:
    // The application must exist before any widget is made, so it is ensured first. The German
    // thanks file exists but no German changelog does, and there are no Polish files at all, so
    // the tests see both the file of the language and the English fallback.
    AboutWindowTest() {
        application();
        write("Documents/Thanks/Thanks_en.txt", "Thanks to everyone.");
        write("Documents/Thanks/Thanks_de.txt", "Danke an alle.");
        write("Documents/Changelog/Changelog_en.txt", "0.1.0: first release");
    }
    // The parent folders are made first because the temporary folder starts empty. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void write(const QString& relative, const QByteArray& text) {
        const QString path = folder_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Hints are on unless asked otherwise. open always records the URL and reports success, so a
    // test that needs the failing case replaces it. The two languages given here are the ones the
    // translators window is expected to list, in this order.
    AboutContext context(const QString& language, bool hints = true) {
        AboutContext about;
        about.version = QStringLiteral("1.2.5");
        about.languageCode = language;
        about.hintsShown = hints;
        about.programFolder = folder_.path();
        about.localeFolder = folder_.filePath("locale");
        about.languages = {{"English (United Kingdom)", "en_gb"}, {"German", "de"}};
        about.open = [this](const QUrl& url) {
            opened_.append(url);
            return true;
        };
        return about;
    }
    static QStringList labelTexts(const QWidget& window) {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }
    // The window the About window opened last, of type T.
    template <class T> T* opened(const QWidget& about) {
        // Only direct children count, so labels and buttons inside the About window are not picked
        // up. The last child found is taken as the window opened most recently.
        const QList<T*> windows = about.findChildren<T*>(Qt::FindDirectChildrenOnly);
        return windows.isEmpty() ? nullptr : windows.last();
    }

    QTemporaryDir folder_;
    QList<QUrl> opened_;
};

TEST_F(AboutWindowTest, ShowsTheVersionAndTheForumOfTheLanguage) {
    struct Case {
        QString language;
        const char* forum;
    };
    // Polish is expected to link the Polish forum and German the general one, so the link depends
    // on the language.
    for (const Case& c :
         {Case{"pl", updateAddresses::polishForum}, Case{"de", updateAddresses::forum}}) {
        AboutWindow about(context(c.language));
        EXPECT_EQ(about.windowTitle(), "Ombrel - About");
        const QStringList texts = labelTexts(about);
        EXPECT_TRUE(texts.contains("1.2.5"));
        EXPECT_TRUE(texts.join('\n').contains(QString("href=\"%1\"").arg(c.forum)))
            << c.language.toStdString();
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (label->text() == "1.2.5") {
                EXPECT_TRUE(label->font().bold());
            }
        }
    }
}

TEST_F(AboutWindowTest, DocumentsOpenInTheLanguageOrInEnglish) {
    AboutWindow german(context("de"));
    german.showThanks();
    auto* thanks = opened<DocumentWindow>(german);
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->findChild<QPlainTextEdit*>("documentText")->toPlainText(), "Danke an alle.");
    const int thanksWidth = thanks->width();

    german.showChanges();
    auto* changes = opened<DocumentWindow>(german);
    ASSERT_NE(changes, thanks);
    EXPECT_EQ(changes->findChild<QPlainTextEdit*>("documentText")->toPlainText(),
              "0.1.0: first release");
    // The changelog window is expected to be exactly 170 pixels wider than the thanks window.
    EXPECT_EQ(changes->width(), thanksWidth + 170);

    AboutWindow polish(context("pl"));
    polish.showThanks();
    EXPECT_EQ(
        opened<DocumentWindow>(polish)->findChild<QPlainTextEdit*>("documentText")->toPlainText(),
        "Thanks to everyone.");

    // No guide file exists in the folder, yet the English guide's path is still handed to open.
    // The document windows never call open, so opened_ holds only this URL.
    polish.showTranslationGuide();
    EXPECT_EQ(opened_, QList<QUrl>({QUrl::fromLocalFile(
                           folder_.filePath("Documents/Translation/Guide_en.html"))}));
}

TEST_F(AboutWindowTest, TheTranslationGuideIsNamedWhenNothingOpensIt) {
    ScriptedMessages messages;
    AboutContext noBrowser = context("de");
    // Reporting false stands for a system where no program opens the file, which must lead to the
    // single information message checked below.
    noBrowser.open = [this](const QUrl& url) {
        opened_.append(url);
        return false;
    };
    noBrowser.messages = &messages;
    AboutWindow about(std::move(noBrowser));
    about.showTranslationGuide();
    const QString guide = folder_.filePath("Documents/Translation/Guide_en.html");
    EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(guide)});
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0),
              (Message{QStringLiteral("Ombrel - Information!"),
                       "No program is set to open this file. You will find it here:\r\n" + guide,
                       MessageIcon::Information, MessageButtons::Ok}));

    // Opened, nothing is said.
    messages.clear();
    AboutContext withBrowser = context("de");
    withBrowser.messages = &messages;
    AboutWindow opened(std::move(withBrowser));
    opened.showTranslationGuide();
    // opened_ is shared by both windows through the fixture, so it still holds the first window's
    // URL alongside the second.
    EXPECT_EQ(opened_.size(), 2);
    EXPECT_TRUE(messages.asked().isEmpty());
}

// With hints off, no button of the About window may carry a tooltip. The translators list gives
// each language of the context, in its order, followed by "not specified".
TEST_F(AboutWindowTest, TheTranslatorsWindowListsEveryLanguageAndHintsFollowTheSetting) {
    AboutWindow about(context("en_gb", false));
    about.showTranslators();
    auto* translators = opened<TranslatorsWindow>(about);
    ASSERT_NE(translators, nullptr);
    EXPECT_EQ(translators->windowTitle(), "Ombrel translators");
    EXPECT_EQ(translators->findChild<QPlainTextEdit*>("translatorsList")->toPlainText(),
              "English (United Kingdom)  -  not specified\nGerman  -  not specified");
    for (const QPushButton* button : about.findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->toolTip().isEmpty()) << button->text().toStdString();
    }
    AboutWindow hinted(context("en_gb", true));
    EXPECT_EQ(hinted.findChild<QPushButton*>("thanksButton")->toolTip(),
              "Thanks for all who ever contributed to Ombrel.");
}

} // namespace
} // namespace ombrel
