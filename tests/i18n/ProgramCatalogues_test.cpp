#include "i18n/Translator.h"

#include <gtest/gtest.h>

namespace ombrel::i18n {
namespace {

// The catalogues the program ships, read from its folder as the program reads them.
const QString programLocale = QStringLiteral(OMBREL_PROGRAM_DIR "/locale");

struct PluralCase {
    const char* code;
    qint64 count;
    const char* expected;
};

// Each count picks the form its language's grammar asks for: a form put in the wrong slot, or a
// plural rule the run-time library reads differently from msgfmt, shows here.
TEST(ProgramCatalogues, EachCountTakesItsLanguagesPluralForm) {
    const PluralCase cases[] = {
        {"pl", 1, "%d plik nieudany"},          {"pl", 2, "%d pliki nieudane"},
        {"pl", 4, "%d pliki nieudane"},         {"pl", 5, "%d plików nieudanych"},
        {"pl", 0, "%d plików nieudanych"},      {"pl", 12, "%d plików nieudanych"},
        {"pl", 22, "%d pliki nieudane"},        {"pl", 112, "%d plików nieudanych"},
        {"de", 1, "%d Datei fehlgeschlagen"},   {"de", 0, "%d Dateien fehlgeschlagen"},
        {"de", 2, "%d Dateien fehlgeschlagen"},
    };
    Translator translator(programLocale);
    for (const PluralCase& c : cases) {
        translator.setLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(translator.translatePlural(QStringLiteral("%d file failed"),
                                             QStringLiteral("%d files failed"), c.count),
                  QString::fromUtf8(c.expected))
            << c.code << " " << c.count;
    }
}

// The language list shows each language's English name in the language in use, and the
// translators window the team each catalogue names.
TEST(ProgramCatalogues, NameTheLanguagesAndTheirTeams) {
    Translator translator(programLocale);
    EXPECT_TRUE(translator.availableLanguages().contains(QStringLiteral("pl")));
    EXPECT_TRUE(translator.availableLanguages().contains(QStringLiteral("de")));

    translator.setLanguage(QStringLiteral("pl"));
    EXPECT_EQ(translator.translate(QStringLiteral("German"), Domain::Languages),
              QStringLiteral("Niemiecki"));
    EXPECT_EQ(translator.headerValue(QStringLiteral("Language-Team")),
              QStringLiteral("Polish translation team"));

    translator.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(translator.translate(QStringLiteral("English (United Kingdom)"), Domain::Languages),
              QString::fromUtf8("Englisch (Vereinigtes Königreich)"));
    EXPECT_EQ(translator.headerValue(QStringLiteral("Language-Team")),
              QStringLiteral("German translation team"));
}

} // namespace
} // namespace ombrel::i18n
