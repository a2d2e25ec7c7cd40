/*
 * Tests loading compiled gettext catalogues and looking texts up in them: single texts, plural
 * forms by count, header fields, and the file path built from a language code and a domain. A text
 * the catalogue lacks, and every lookup in an empty or unreadable catalogue, returns the English
 * given. The damaged-file cases start from the bytes of the real Polish catalogue and overwrite
 * one 32-bit word of its tables, so each reaches one bounds check; fromFile must then give an
 * empty catalogue with a load error.
 */
#include "i18n/Catalogue.h"
#include "i18n/MoFileCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace ombrel::i18n {
namespace {

// Folder of test catalogues, fixed at build time through a compile definition.
const QString localeDir = QStringLiteral(OMBREL_TEST_LOCALE_DIR);

// Reads the untouched Polish program catalogue; a failed open is reported with the path and gives
// empty bytes.
QByteArray compiledPolishCatalogue() {
    QFile file(Catalogue::filePath(localeDir, QStringLiteral("pl"), QStringLiteral("default")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

TEST(Catalogue, FindsTheTranslationOfAnEnglishTextAndKeepsEnglishForTheRest) {
    const Catalogue polish =
        Catalogue::load(localeDir, QStringLiteral("pl"), QStringLiteral("default"));
    ASSERT_FALSE(polish.isEmpty()) << qPrintable(polish.loadError());
    EXPECT_EQ(polish.translate(QStringLiteral("done")), QStringLiteral("gotowe"));
    EXPECT_EQ(polish.translate(QStringLiteral("Ombrel - Warning!")),
              QStringLiteral("Ombrel - Ostrzeżenie!"));
    // The match is on the whole text, its \r\n included.
    EXPECT_EQ(polish.translate(QStringLiteral("The file %s already exists!\r\nDo you really want "
                                              "to overwrite this file?")),
              QStringLiteral("Plik %s już istnieje!\r\nCzy na pewno chcesz go nadpisać?"));
    // No entry for this text, so the English comes back as given.
    EXPECT_EQ(polish.translate(QStringLiteral("failed")), QStringLiteral("failed"));
    // The empty msgid holds the header, which is no translation of an empty text.
    EXPECT_EQ(polish.translate(QString()), QString());
}

struct PluralCase {
    qint64 count;
    const char* form;
};

// Shows the case by its count in test output.
void PrintTo(const PluralCase& plural, std::ostream* out) {
    *out << plural.count;
}

class PolishPlurals : public testing::TestWithParam<PluralCase> {};

TEST_P(PolishPlurals, PickTheFormOfTheCatalogueRule) {
    const Catalogue polish =
        Catalogue::load(localeDir, QStringLiteral("pl"), QStringLiteral("default"));
    EXPECT_EQ(polish.translatePlural(QStringLiteral("%d file failed"),
                                     QStringLiteral("%d files failed"), GetParam().count),
              QString::fromUtf8(GetParam().form));
}

// The expected forms fall in three classes: 1 takes the first; counts ending in 2 to 4 but not 12
// to 14 take the second, as 22 and 5000000023 do; all others, such as 0, 5, 12, 111 and
// 5000000012, take the third. The two counts beyond 32 bits check that the rule sees the full
// value: 5000000023 ends in 23, hence the second form.
INSTANTIATE_TEST_SUITE_P(Counts, PolishPlurals,
                         testing::Values(PluralCase{1, "%d plik się nie udał"},
                                         PluralCase{2, "%d pliki się nie udały"},
                                         PluralCase{4, "%d pliki się nie udały"},
                                         PluralCase{0, "%d plików się nie udało"},
                                         PluralCase{5, "%d plików się nie udało"},
                                         PluralCase{12, "%d plików się nie udało"},
                                         PluralCase{22, "%d pliki się nie udały"},
                                         PluralCase{111, "%d plików się nie udało"},
                                         PluralCase{5000000023LL, "%d pliki się nie udały"},
                                         PluralCase{5000000012LL, "%d plików się nie udało"}),
                         [](const testing::TestParamInfo<PluralCase>& info) {
                             // Test names carry the count, such as Count22.
                             return "Count" + std::to_string(info.param.count);
                         });

// The Polish catalogue has no entry for this pair, so the English rule gives one for 1 and many
// for 0 and 2; a default-built Catalogue does the same.
TEST(Catalogue, APairItLacksFollowsTheEnglishRule) {
    const Catalogue polish =
        Catalogue::load(localeDir, QStringLiteral("pl"), QStringLiteral("default"));
    const QString one = QStringLiteral("%d file aborted");
    const QString many = QStringLiteral("%d files aborted");
    EXPECT_EQ(polish.translatePlural(one, many, 1), one);
    EXPECT_EQ(polish.translatePlural(one, many, 0), many);
    EXPECT_EQ(polish.translatePlural(one, many, 2), many);
    EXPECT_EQ(Catalogue().translatePlural(one, many, 1), one);
    EXPECT_EQ(Catalogue().translatePlural(one, many, 5), many);
}

// A field not in the header, or any field of an empty catalogue, reads as an empty string.
TEST(Catalogue, ReadsValuesOfItsHeader) {
    const Catalogue polish =
        Catalogue::load(localeDir, QStringLiteral("pl"), QStringLiteral("default"));
    EXPECT_EQ(polish.headerValue(QStringLiteral("Language-Team")),
              QStringLiteral("Zespół Polski <polski@example.org>"));
    EXPECT_EQ(polish.headerValue(QStringLiteral("Language")), QStringLiteral("pl"));
    EXPECT_EQ(polish.headerValue(QStringLiteral("Last-Translator")), QString());
    EXPECT_EQ(Catalogue().headerValue(QStringLiteral("Language-Team")), QString());
}

// The path is folder/code/LC_MESSAGES/domain.mo; the language part is lower-cased, PL becoming pl,
// while the region of pt_BR keeps its capitals.
TEST(Catalogue, FindsTheLanguageFolderWhateverTheLetterCaseOfTheCode) {
    EXPECT_EQ(Catalogue::filePath(localeDir, QStringLiteral("PL"), QStringLiteral("languages")),
              localeDir + QStringLiteral("/pl/LC_MESSAGES/languages.mo"));
    EXPECT_EQ(Catalogue::filePath(localeDir, QStringLiteral("pt_BR"), QStringLiteral("default")),
              localeDir + QStringLiteral("/pt_BR/LC_MESSAGES/default.mo"));
}

// Reads the 32-bit little-endian word at a byte offset; the offset and the three bytes after it
// must lie within bytes.
quint32 wordAt(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Takes the bytes by value, so it returns a changed copy and leaves the caller's array as it was.
QByteArray withWord(QByteArray bytes, qsizetype offset, quint32 value) {
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Damaged files: each case makes the bytes of one (or no) file.
struct UnreadableCase {
    const char* name;
    // Makes the file's bytes; std::nullopt means no file is written at all.
    std::optional<QByteArray> (*bytes)();
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

const UnreadableCase unreadableCases[] = {
    {"Missing", [] { return std::optional<QByteArray>(); }},
    {"Empty", [] { return std::optional<QByteArray>(QByteArray()); }},
    {"NotACatalogue",
     [] { return std::optional<QByteArray>("this is a text file, not a compiled catalogue...."); }},
    {"Truncated", [] { return std::optional<QByteArray>(compiledPolishCatalogue().left(60)); }},
    {"TableOfTextsPastTheEnd",
     [] { return std::optional<QByteArray>(withWord(compiledPolishCatalogue(), 12, 0xFFFFFFF0)); }},
    {"TextPastTheEnd",
     [] {
         const QByteArray real = compiledPolishCatalogue();
         // The word at 12 is the offset of the table of original texts, whose entries are a length
         // then an offset, so 4 bytes in lies the first text's offset, set here to 10 bytes past
         // the file's end.
         const qsizetype firstText = wordAt(real, 12) + 4;
         return std::optional<QByteArray>(withWord(real, firstText, quint32(real.size()) + 10));
     }},
    {"TranslationPastTheEnd",
     [] {
         const QByteArray real = compiledPolishCatalogue();
         // The word at 16 is the offset of the translations' table; its first word, the first
         // translation's length, is made large enough to run far past the end.
         const qsizetype firstTranslation = wordAt(real, 16);
         return std::optional<QByteArray>(withWord(real, firstTranslation, 0x7FFFFFFF));
     }},
    {"HashNamesAMissingText",
     [] {
         const QByteArray real = compiledPolishCatalogue();
         // A hash table size of zero would leave no hash slot to damage.
         EXPECT_GT(wordAt(real, 20), 0u) << "msgfmt wrote no hash table";
         // Writes into the first hash slot, found at the offset held at 24, a text number 5 above
         // the count of texts held at 8, so the hash names an entry the tables lack.
         return std::optional<QByteArray>(withWord(real, wordAt(real, 24), wordAt(real, 8) + 5));
     }},
};

class UnreadableCatalogue : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableCatalogue, IsEmptyAndTranslatesIntoEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("default.mo"));
    // For the Missing case nothing is written, so fromFile meets an absent path.
    if (const std::optional<QByteArray> bytes = GetParam().bytes()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
    // fromFile reads the one path given, not a folder and language.
    const Catalogue catalogue = Catalogue::fromFile(path);
    EXPECT_TRUE(catalogue.isEmpty());
    EXPECT_FALSE(catalogue.loadError().isEmpty());
    EXPECT_EQ(catalogue.translate(QStringLiteral("done")), QStringLiteral("done"));
    // A count of 3 goes through the English rule, as the empty catalogue has no plural rule of its
    // own.
    EXPECT_EQ(catalogue.translatePlural(QStringLiteral("%d file failed"),
                                        QStringLiteral("%d files failed"), 3),
              QStringLiteral("%d files failed"));
    EXPECT_EQ(catalogue.headerValue(QStringLiteral("Language-Team")), QString());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableCatalogue, testing::ValuesIn(unreadableCases),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return info.param.name;
                         });

TEST(Catalogue, ACataloguePassesTheCheckOfItsTables) {
    // An empty string means the check found no defect.
    EXPECT_EQ(moFileDefect(compiledPolishCatalogue()), QString());
}

} // namespace
} // namespace ombrel::i18n
