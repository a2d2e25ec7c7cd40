#include "i18n/Catalogue.h"
#include "i18n/Translator.h"
#include "shell/LanguageList.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

const QString programLocale = QStringLiteral(OMBREL_PROGRAM_DIR "/locale");

// The list shows every language it offers by its English name looked up in the catalogue of the
// language in use. A catalogue added to po/ without its name in the others' language names would
// show up as an English word in a Polish or German list; here it shows as a failure.
TEST(LanguageNames, EveryShippedCatalogueNamesEveryOfferedLanguage) {
    const QStringList codes = i18n::Translator(programLocale).availableLanguages();
    ASSERT_TRUE(codes.contains(QStringLiteral("pl")) && codes.contains(QStringLiteral("de")))
        << codes.join(u' ').toStdString();
    QStringList offered = codes;
    offered << QString::fromLatin1(britishEnglishCode);

    for (const QString& catalogueCode : codes) {
        const i18n::Catalogue names = i18n::Catalogue::load(
            programLocale, catalogueCode, i18n::domainName(i18n::Domain::Languages));
        ASSERT_FALSE(names.isEmpty())
            << catalogueCode.toStdString() << ": " << names.loadError().toStdString();
        for (const QString& code : offered) {
            const QString english = localeEnglishName(code);
            EXPECT_NE(names.translate(english), english)
                << catalogueCode.toStdString() << " does not name " << english.toStdString();
        }
    }
}

} // namespace
} // namespace ombrel
