#include "shell/LanguageList.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

QString same(const QString& name) {
    return name;
}

QStringList codesOf(const QList<LanguageEntry>& list) {
    QStringList codes;
    for (const LanguageEntry& entry : list) {
        codes << entry.code;
    }
    return codes;
}

TEST(LanguageListTest, EntriesAreOneACatalogueWithBritishEnglishAddedAndSortedByShownName) {
    struct Case {
        QStringList catalogues;
        QStringList codes; // in the list's order
    };
    const Case cases[] = {
        {{}, {"en_gb"}},
        {{"pl", "de"}, {"en_gb", "de", "pl"}}, // English (United Kingdom), German, Polish
        // A catalogue for British English in any spelling is the one English entry.
        {{"en_GB", "pl"}, {"en_GB", "pl"}},
        {{"EN_gb"}, {"EN_gb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codesOf(buildLanguageList(c.catalogues, same)), c.codes)
            << c.catalogues.join(',').toStdString();
    }
    // Shown names come from the "languages" lookup, and the order follows them.
    const QList<LanguageEntry> polish = buildLanguageList({"pl", "de"}, [](const QString& name) {
        return name == u"German"                     ? QStringLiteral("niemiecki")
               : name == u"Polish"                   ? QStringLiteral("polski")
               : name == u"English (United Kingdom)" ? QStringLiteral("angielski (Wielka Brytania)")
                                                     : name;
    });
    ASSERT_EQ(polish.size(), 3);
    EXPECT_EQ(polish[0].name, "angielski (Wielka Brytania)");
    EXPECT_EQ(polish[1].name, "niemiecki");
    EXPECT_EQ(polish[2].code, "pl");
}

TEST(LanguageListTest, EnglishNamesOfLocales) {
    EXPECT_EQ(localeEnglishName("pl"), "Polish");
    EXPECT_EQ(localeEnglishName("de"), "German");
    EXPECT_EQ(localeEnglishName("en_gb"), "English (United Kingdom)");
    EXPECT_EQ(localeEnglishName("xx"), "xx");
}

TEST(LanguageListTest, TheLanguageAtStart) {
    const QList<LanguageEntry> list = buildLanguageList({"pl", "de"}, same);
    const QList<LanguageEntry> none = buildLanguageList({}, same);
    struct Case {
        const QList<LanguageEntry>* list;
        QString stored;
        QString environment;
        QString chosen;
    };
    const Case cases[] = {
        {&list, "de", "pl_PL", "de"},    // the stored code wins
        {&list, "DE", "", "de"},         // in any letter case
        {&list, "de_AT", "", "de"},      // a longer code finds its language
        {&list, "fr", "pl_PL", "en_gb"}, // a stale stored code: British English
        {&list, "", "pl_PL", "pl"},      // nothing stored: the environment's
        {&list, "", "fr_FR", "en_gb"},   // no catalogue for it
        {&list, "", "", "en_gb"},        // nothing at all
        {&none, "pl", "pl_PL", "en_gb"}, // no catalogue installed
        {&list, "", "p", "en_gb"},       // a short code that is no entry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startLanguageCode(*c.list, c.stored, c.environment), c.chosen)
            << c.stored.toStdString() << " / " << c.environment.toStdString();
    }
}

TEST(LanguageListTest, TheEnvironmentsLanguage) {
    struct Case {
        QList<std::pair<QString, QString>> variables;
        QString language;
    };
    const Case cases[] = {
        {{{"LANGUAGE", "de:pl"}, {"LANG", "pl_PL.UTF-8"}}, "de"},
        {{{"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "pl_PL"},
        {{{"LC_MESSAGES", "de_AT@euro"}, {"LANG", "pl_PL"}}, "de_AT"},
        {{{"LANG", "pl_PL.UTF-8"}}, "pl_PL"},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables) {
            environment.insert(name, value);
        }
        EXPECT_EQ(environmentLanguage(environment), c.language);
    }
}

} // namespace
} // namespace ombrel
