/*
 * Builds the lines of the translators window. For each listed language it loads that language's
 * program catalogue, reads its Language-Team header and strips a bracketed e-mail address before
 * showing it.
 */
#include "shell/TranslatorLines.h"

#include "i18n/Catalogue.h"
#include "i18n/Marker.h"
#include "i18n/Translator.h"

namespace ombrel {

QString shownLanguageTeam(const QString& languageTeam) {
    const qsizetype open = languageTeam.indexOf(u'<');
    // A "<" that is absent or at the very start leaves the text unchanged.
    if (open <= 0) {
        return languageTeam;
    }
    const qsizetype close = languageTeam.indexOf(u'>', open + 1);
    if (close < 0) {
        return languageTeam;
    }
    const QString address = languageTeam.mid(open, close - open + 1);
    if (!address.contains(u'@')) {
        return languageTeam;
    }
    QString shown = languageTeam;
    // remove deletes every occurrence of the bracketed text, and the blanks around it stay: "Team
    // <a@b> x" gives "Team  x".
    return shown.remove(address);
}

QStringList translatorLines(const QList<LanguageEntry>& languages, const QString& localeFolder) {
    QStringList lines;
    for (const LanguageEntry& language : languages) {
        const i18n::Catalogue catalogue = i18n::Catalogue::load(
            localeFolder, language.code, i18n::domainName(i18n::Domain::Program));
        const QString team = catalogue.headerValue(QStringLiteral("Language-Team"));
        lines << language.name + QStringLiteral("  -  ") +
                     (team.isEmpty() ? catalogue.translate(N_("not specified"))
                                     : shownLanguageTeam(team));
    }
    return lines;
}

} // namespace ombrel
