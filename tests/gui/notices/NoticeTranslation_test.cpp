/*
 * Checks that the notice and wait windows from NoticeWindows show Polish captions and labels under
 * an installed Polish translator. They must switch to English when the language is cleared and
 * back to Polish again, while the notice's own text stays as the caller gave it. ShownTexts
 * gathers the four translated strings, so each state needs one comparison. PrintTo lists them
 * joined by bars when a comparison fails.
 */
#include "gui/notices/NoticeWindows.h"

#include "gui/notices/OffscreenApplication.h"
#include "i18n/Translator.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct ShownTexts {
    QString noticeCaption;
    QString waitCaption;
    QString searching;
    QString wait;
    // The defaulted equality compares all four strings, which is what EXPECT_EQ uses.
    bool operator==(const ShownTexts&) const = default;
};

void PrintTo(const ShownTexts& texts, std::ostream* out) {
    *out << (QStringList{texts.noticeCaption, texts.waitCaption, texts.searching, texts.wait})
                .join(QStringLiteral(" | "))
                .toStdString();
}

// Reads the wait window's two labels by their object names, together with both window captions.
ShownTexts shownTexts(const NoticeWindows& notices) {
    const WaitWindow* wait = notices.waitWindow();
    return {notices.noticeWindow()->windowTitle(), wait->windowTitle(),
            wait->findChild<QLabel*>(QStringLiteral("waitSearchingText"))->text(),
            wait->findChild<QLabel*>(QStringLiteral("waitPleaseWaitText"))->text()};
}

const ShownTexts english = {
    QStringLiteral("Ombrel - Information!"), QStringLiteral("Ombrel - Information"),
    QStringLiteral("Ombrel is searching for required tools."), QStringLiteral("Please, wait ...")};
const ShownTexts polish = {
    QStringLiteral("Ombrel - Informacja!"), QStringLiteral("Ombrel - Informacja"),
    QStringLiteral("Ombrel szuka potrzebnych narzędzi."), QStringLiteral("Proszę czekać ...")};

class NoticeTranslation : public testing::Test {
protected:
    void SetUp() override {
        test::offscreenApplication();
        translator_.setLanguage(QStringLiteral("pl"));
        i18n::Translator::install(&translator_);
    }
    void TearDown() override { i18n::Translator::install(nullptr); }

    // Built with the test catalogue folder before SetUp runs, so SetUp can choose the language and
    // install the translator.
    i18n::Translator translator_{QStringLiteral(OMBREL_TEST_LOCALE_DIR)};
};

TEST_F(NoticeTranslation, WindowsShowTheInterfaceLanguageAndFollowItsChanges) {
    NoticeWindows notices;
    notices.showNotice(QStringLiteral("Zadanie przerwane!"));
    notices.showWait();
    EXPECT_EQ(shownTexts(notices), polish);

    // An empty language gives the English texts.
    translator_.setLanguage(QString());
    EXPECT_EQ(shownTexts(notices), english);
    EXPECT_EQ(notices.noticeWindow()->text(), QStringLiteral("Zadanie przerwane!"))
        << "the notice's own text is the caller's";

    translator_.setLanguage(QStringLiteral("pl"));
    EXPECT_EQ(shownTexts(notices), polish);
}

} // namespace
} // namespace ombrel
