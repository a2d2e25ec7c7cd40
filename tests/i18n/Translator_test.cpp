/*
 * Tests Translator, which loads one catalogue per domain for the chosen language from a locale
 * folder and answers lookups from them. Until a language is set, and for a language with no
 * catalogue, lookups return the English given. Each domain is looked up only in its own catalogue,
 * so the program's texts and the names of languages can translate the same English differently.
 * setLanguage loads the new catalogues and emits languageChanged only when the code differs from
 * the current one.
 */
#include "i18n/Translator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombrel::i18n {
namespace {

const QString localeDir = QStringLiteral(OMBREL_TEST_LOCALE_DIR);

// Only languages with a program-domain catalogue are offered: xx, which has a languages catalogue
// alone, is left out. An empty folder and a folder that does not exist both give an empty list.
TEST(Translator, OffersTheLanguagesThatHaveTheProgramsCatalogue) {
    const Translator translator(localeDir);
    EXPECT_EQ(translator.availableLanguages(),
              (QStringList{QStringLiteral("de"), QStringLiteral("pl")}));
    QTemporaryDir empty;
    EXPECT_TRUE(Translator(empty.path()).availableLanguages().isEmpty());
    EXPECT_TRUE(
        Translator(empty.filePath(QStringLiteral("absent"))).availableLanguages().isEmpty());
}

TEST(Translator, IsEnglishUntilALanguageIsSet) {
    const Translator translator(localeDir);
    // The language code starts empty, meaning English.
    EXPECT_EQ(translator.language(), QString());
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("done"));
    EXPECT_EQ(translator.translatePlural(QStringLiteral("%d file failed"),
                                         QStringLiteral("%d files failed"), 1),
              QStringLiteral("%d file failed"));
    EXPECT_EQ(translator.headerValue(QStringLiteral("Language-Team")), QString());
}

TEST(Translator, KeepsTheProgramsTextsApartFromTheNamesOfLanguages) {
    Translator translator(localeDir);
    translator.setLanguage(QStringLiteral("pl"));
    // The program domain has its own Polish entry for Polish, unlike the one in the languages
    // domain.
    EXPECT_EQ(translator.translate(QStringLiteral("Polish")),
              QStringLiteral("polski (z domeny programu)"));
    EXPECT_EQ(translator.translate(QStringLiteral("Polish"), Domain::Languages),
              QStringLiteral("polski"));
    EXPECT_EQ(translator.translate(QStringLiteral("German"), Domain::Languages),
              QStringLiteral("niemiecki"));
    // German has no entry in the program domain, and the languages domain is not consulted for it.
    EXPECT_EQ(translator.translate(QStringLiteral("German")), QStringLiteral("German"));
    EXPECT_EQ(translator.translate(QStringLiteral("done"), Domain::Languages),
              QStringLiteral("done"));
    // headerValue also takes the domain and reads that catalogue's header.
    EXPECT_EQ(translator.headerValue(QStringLiteral("Language-Team"), Domain::Languages),
              QStringLiteral("Zespół nazw języków"));
    // Domain names are the catalogue file names without the .mo ending.
    EXPECT_EQ(domainName(Domain::Program), QStringLiteral("default"));
    EXPECT_EQ(domainName(Domain::Languages), QStringLiteral("languages"));
}

TEST(Translator, SwitchesLanguageAtRunTimeAndNotifiesEachChange) {
    Translator translator(localeDir);
    QStringList notified;
    QObject::connect(&translator, &Translator::languageChanged,
                     [&](const QString& code) { notified << code; });
    const QString one = QStringLiteral("%d file failed");
    const QString many = QStringLiteral("%d files failed");

    translator.setLanguage(QStringLiteral("pl"));
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("gotowe"));
    // 5 ends in neither 1 nor 2 to 4, so it takes the third Polish form.
    EXPECT_EQ(translator.translatePlural(one, many, 5), QStringLiteral("%d plików się nie udało"));

    translator.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(translator.language(), QStringLiteral("de"));
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("fertig"));
    EXPECT_EQ(translator.translatePlural(one, many, 5),
              QStringLiteral("%d Dateien fehlgeschlagen"));
    // Loading German replaced the Polish catalogue, so this text, which Polish translates, is
    // English again.
    EXPECT_EQ(translator.translate(QStringLiteral("Ombrel - Warning!")),
              QStringLiteral("Ombrel - Warning!"));
    EXPECT_EQ(translator.headerValue(QStringLiteral("Language-Team")),
              QStringLiteral("Deutsches Team"));

    translator.setLanguage(QStringLiteral("de")); // the same language: nothing to renew
    // An empty code goes back to English and is notified as an empty string.
    translator.setLanguage(QString());
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("done"));
    // Three changes, three signals: the repeated de sent none.
    EXPECT_EQ(notified, (QStringList{QStringLiteral("pl"), QStringLiteral("de"), QString()}));
}

TEST(Translator, ALanguageWithoutCataloguesShowsEnglish) {
    Translator translator(localeDir);
    translator.setLanguage(QStringLiteral("pl"));
    // Switching to a language with no catalogues must drop the Polish ones rather than keep them.
    translator.setLanguage(QStringLiteral("fr"));
    // The code is kept even though no catalogue was found for it.
    EXPECT_EQ(translator.language(), QStringLiteral("fr"));
    EXPECT_TRUE(translator.catalogue(Domain::Program).isEmpty());
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("done"));
    EXPECT_EQ(translator.translate(QStringLiteral("Polish"), Domain::Languages),
              QStringLiteral("Polish"));
}

TEST(Translator, FindsTheCataloguesWhateverTheLetterCaseOfTheCode) {
    Translator translator(localeDir);
    // PL finds the pl folder in both domains.
    translator.setLanguage(QStringLiteral("PL"));
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("gotowe"));
    EXPECT_EQ(translator.translate(QStringLiteral("Polish"), Domain::Languages),
              QStringLiteral("polski"));
}

TEST(Translator, ALanguageWithOnlyLanguageNamesStillNamesLanguages) {
    Translator translator(localeDir);
    // xx has a languages catalogue but no program one, so each domain falls back on its own.
    translator.setLanguage(QStringLiteral("xx"));
    EXPECT_EQ(translator.translate(QStringLiteral("done")), QStringLiteral("done"));
    EXPECT_EQ(translator.translate(QStringLiteral("Polish"), Domain::Languages),
              QStringLiteral("xx-Polish"));
}

} // namespace
} // namespace ombrel::i18n
