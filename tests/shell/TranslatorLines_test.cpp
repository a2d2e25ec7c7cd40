/*
 * Tests how the shell builds its translator lines and picks its documents. shownLanguageTeam drops
 * an e-mail address from a catalogue's team. translatorLines gives each language one line, read
 * from that language's own catalogue. programDocument picks a document in the language asked for,
 * or else the English one. The fixture compiles small .po files into a temporary locale tree, so
 * none of the catalogues come from the program folder.
 */
#include "shell/LocalizedFile.h"
#include "shell/TranslatorLines.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(TranslatorLinesTest, AnEmailAddressInTheTeamIsNotShown) {
    struct Case {
        const char* team;
        const char* shown;
    };
    // In the second case only Ann's address goes while Bob's stays. In the third, the one address
    // written twice goes both times. Brackets with no address in them, brackets that open the
    // text, and brackets that never close are all left as written.
    const Case cases[] = {
        {"Polish translation team <team@example.org>", "Polish translation team "},
        {"Ann <a@example.org>, Bob <b@example.org>", "Ann , Bob <b@example.org>"},
        {"Team <a@example.org> and <a@example.org>", "Team  and "},
        {"Team <no address here>", "Team <no address here>"},
        {"<team@example.org>", "<team@example.org>"}, // "<" first: kept
        {"Team <team@example.org", "Team <team@example.org"},
        {"German translation team", "German translation team"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownLanguageTeam(c.team), c.shown) << c.team;
    }
}

// Catalogues compiled for the test: Polish names its team, German names none but translates
// "not specified".
class TranslatorCatalogues : public testing::Test {
protected:
    void SetUp() override {
        // The team string ends in a backslash and an n, the .po escape that ends a header line.
        // German gets no team line but a translation of "not specified" instead.
        compile("pl", "Language-Team: Polish translation team <pl@example.org>\\n", "");
        compile("de", "", "msgid \"not specified\"\nmsgstr \"nicht angegeben\"\n");
    }
    void compile(const QString& code, const QByteArray& team, const QByteArray& entries) {
        const QString po = folder_.filePath(code + ".po");
        QFile file(po);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"" +
                   team + "\"\n\n" + entries);
        file.close();
        const QString messages = folder_.filePath("locale/" + code + "/LC_MESSAGES");
        ASSERT_TRUE(QDir().mkpath(messages));
        // msgfmt must be on PATH. Each catalogue lands as locale/<code>/LC_MESSAGES/default.mo,
        // the tree that translatorLines is given below.
        ASSERT_EQ(QProcess::execute("msgfmt", {"-o", messages + "/default.mo", po}), 0);
    }
    QTemporaryDir folder_;
};

// English has no catalogue here, so its line reads "not specified". German has no team and shows
// its own translation of that text. "PL" in capitals still finds the pl catalogue, and the Polish
// line keeps the blank left where the address was.
TEST_F(TranslatorCatalogues, OneLineALanguageFromItsOwnCatalogue) {
    const QList<LanguageEntry> languages = {
        {"English (United Kingdom)", "en_gb"}, {"German", "de"}, {"Polish", "PL"}};
    EXPECT_EQ(translatorLines(languages, folder_.filePath("locale")),
              QStringList({"English (United Kingdom)  -  not specified",
                           "German  -  nicht angegeben", "Polish  -  Polish translation team "}));
}

// Only Thanks_de.txt exists. Polish falls back to the English name, which is returned even though
// that file is not on disk, and an empty code counts as English.
TEST_F(TranslatorCatalogues, DocumentsFallBackToEnglish) {
    const QString documents = folder_.filePath("Documents/Thanks");
    ASSERT_TRUE(QDir().mkpath(documents));
    QFile german(documents + "/Thanks_de.txt");
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.close();
    const QString program = folder_.path();
    EXPECT_EQ(programDocument(program, ProgramDocument::Thanks, "de"),
              documents + "/Thanks_de.txt");
    EXPECT_EQ(programDocument(program, ProgramDocument::Thanks, "pl"),
              documents + "/Thanks_en.txt");
    EXPECT_EQ(programDocument(program, ProgramDocument::Changelog, "de"),
              program + "/Documents/Changelog/Changelog_en.txt");
    EXPECT_EQ(programDocument(program, ProgramDocument::TranslationGuide, ""),
              program + "/Documents/Translation/Guide_en.html");
}

} // namespace
} // namespace ombrel
