/*
 * Builds the language list from catalogue codes and picks the code to start with.
 * buildLanguageList adds British English when it is absent, names each code through
 * localeEnglishName and the given translate function, and sorts by shown name. languageIndex
 * matches codes without regard to case and falls back to the first two letters. startLanguageCode
 * applies it to the stored or environment code before falling back to British English.
 */
#include "shell/LanguageList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace ombrel {

QString localeEnglishName(const QString& code) {
    const QLocale locale(code);
    // A code that QLocale resolves to C or to no language is shown as the code itself.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return code;
    }
    QString name = QLocale::languageToString(locale.language());
    // The territory is added only when the code names one with "_" or "-": "pl" gives "Polish",
    // while "en_GB" gives "English (United Kingdom)".
    if (code.contains(u'_') || code.contains(u'-')) {
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')';
    }
    return name;
}

QList<LanguageEntry>
buildLanguageList(const QStringList& catalogueCodes,
                  const std::function<QString(const QString&)>& translateName) {
    QStringList codes = catalogueCodes;
    // The check ignores case, so a catalogue "en_GB" counts as the British English entry and no
    // second one is added.
    if (!codes.contains(QLatin1String(britishEnglishCode), Qt::CaseInsensitive)) {
        codes << QString::fromLatin1(britishEnglishCode);
    }
    QList<LanguageEntry> list;
    for (const QString& code : codes) {
        list.append({translateName(localeEnglishName(code)), code});
    }
    QCollator collator;
    // The collator orders names by the default locale's rules rather than by code points.
    // stable_sort keeps catalogue order for names that compare equal.
    std::stable_sort(list.begin(), list.end(), [&](const LanguageEntry& a, const LanguageEntry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

int languageIndex(const QList<LanguageEntry>& list, const QString& code) {
    auto find = [&](const QString& wanted) -> int {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].code.compare(wanted, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    };
    if (code.isEmpty()) {
        return -1;
    }
    const int exact = find(code);
    // Only codes longer than two characters retry with their first two letters: an unlisted
    // "de_AT" tries "de", while an unlisted "de" gives -1 without a second search.
    return exact >= 0 || code.size() <= 2 ? exact : find(code.left(2));
}

QString environmentLanguage(const QProcessEnvironment& environment) {
    // Only the first entry of LANGUAGE's colon-separated list counts, so "pl:en" gives "pl". The
    // other variables are tried in order only while the value is still empty.
    QString value = environment.value(QStringLiteral("LANGUAGE")).section(u':', 0, 0);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!value.isEmpty()) {
            break;
        }
        value = environment.value(QString::fromLatin1(name));
    }
    value = value.section(u'.', 0, 0).section(u'@', 0, 0);
    // Encoding and modifier are cut, so "sr_RS.UTF-8@latin" gives "sr_RS"; "C" and "POSIX" give an
    // empty code.
    return value == u"C" || value == u"POSIX" ? QString() : value;
}

QString startLanguageCode(const QList<LanguageEntry>& list, const QString& storedCode,
                          const QString& environmentCode) {
    // A stored code takes precedence even when it is not listed; the environment code is tried
    // only when nothing is stored.
    const int index = languageIndex(list, storedCode.isEmpty() ? environmentCode : storedCode);
    if (index >= 0) {
        return list[index].code;
    }
    const int british = languageIndex(list, QString::fromLatin1(britishEnglishCode));
    // The constant itself is returned when the list has no British English entry.
    return british >= 0 ? list[british].code : QString::fromLatin1(britishEnglishCode);
}

} // namespace ombrel
