/*
 * Tests the process-wide installed Translator and the markers that go through it: tr_ and trn_
 * look texts up in whatever Translator is installed and give back the English when none is.
 * install takes a plain pointer, so the fixture clears it after each test, and a translator
 * destroyed while installed must clear itself from that slot. N_, NL_ and NP_ only mark texts and
 * hand them back unchanged.
 */
#include "i18n/Marker.h"
#include "i18n/Translator.h"
#include "platform/MessagesInfo.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace ombrel::i18n {
namespace {

const QString localeDir = QStringLiteral(OMBREL_TEST_LOCALE_DIR);

// Each test leaves no translator installed behind it.
class InstalledTranslator : public testing::Test {
protected:
    // Translators here live on the test's stack, so leaving one installed would hand the next test
    // a pointer to a destroyed object.
    void TearDown() override { Translator::install(nullptr); }
};

TEST_F(InstalledTranslator, MarkersTranslateThroughItAndFallBackToEnglishWithoutIt) {
    EXPECT_EQ(tr_("done"), QStringLiteral("done"));
    EXPECT_EQ(trn_("%d file failed", "%d files failed", 2), QStringLiteral("%d files failed"));

    Translator polish(localeDir);
    polish.setLanguage(QStringLiteral("pl"));
    Translator::install(&polish);
    EXPECT_EQ(Translator::installed(), &polish);
    EXPECT_EQ(tr_("done"), QStringLiteral("gotowe"));
    EXPECT_EQ(tr_("The file %s already exists!\r\nDo you really "
                  "want to overwrite this file?"),
              QStringLiteral("Plik %s już istnieje!\r\nCzy na pewno chcesz go nadpisać?"));
    EXPECT_EQ(trn_("%d file failed", "%d files failed", 3),
              QStringLiteral("%d pliki się nie udały"));
    // No Polish entry, so it stays English.
    EXPECT_EQ(tr_("Summary:"), QStringLiteral("Summary:"));
}

TEST_F(InstalledTranslator, MarkersForLaterKeepTheTextAsWritten) {
    const QString marked = N_("first line\r\n"
                              "second line");
    EXPECT_EQ(marked, QStringLiteral("first line\r\nsecond line"));
    // NL_ gives back a char pointer, so it is compared as a C string.
    EXPECT_STREQ(NL_("// a job list line"), "// a job list line");
    const auto pair = [](const char* one, const char* many) { return QStringList{one, many}; };
    // NP_ expands to the two texts as two separate arguments.
    EXPECT_EQ(pair(NP_("%d file", "%d files")), (QStringList{"%d file", "%d files"}));
}

TEST_F(InstalledTranslator, ADestroyedTranslatorIsNoLongerUsed) {
    auto polish = std::make_unique<Translator>(localeDir);
    polish->setLanguage(QStringLiteral("pl"));
    Translator::install(polish.get());
    // Destroying the translator while installed clears the installed pointer.
    polish.reset();
    EXPECT_EQ(Translator::installed(), nullptr);
    EXPECT_EQ(tr_("done"), QStringLiteral("done"));
}

TEST_F(InstalledTranslator, MessageBoxesFollowItsLanguageUnlessGivenTheirOwnLookup) {
    Translator translator(localeDir);
    Translator::install(&translator);
    ScriptedMessages messages;
    // Before any language is set the installed translator gives English, title included.
    messages.warning(messages.translate(N_("done")));
    translator.setLanguage(QStringLiteral("pl"));
    messages.warning(messages.translate(N_("done")));
    // An own lookup replaces the translator for both title and text, as the angle brackets show.
    messages.setTranslate([](const QString& english) { return u'<' + english + u'>'; });
    messages.warning(messages.translate(N_("done")));
    const QList<Message> expected = {
        {QStringLiteral("Ombrel - Warning!"), QStringLiteral("done"), MessageIcon::Warning,
         MessageButtons::Ok},
        {QStringLiteral("Ombrel - Ostrzeżenie!"), QStringLiteral("gotowe"), MessageIcon::Warning,
         MessageButtons::Ok},
        {QStringLiteral("<Ombrel - Warning!>"), QStringLiteral("<done>"), MessageIcon::Warning,
         MessageButtons::Ok},
    };
    EXPECT_EQ(messages.asked(), expected);
}

} // namespace
} // namespace ombrel::i18n
