#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace ombrel {

// The "Language" list: one entry a catalogue, and British English, which needs none. An entry is
// known by its code (the item's data), never by its shown name, and codes compare without regard
// to letter case, so an "en_GB" catalogue is the one English entry.
struct LanguageEntry {
    QString name; // as shown: the locale's English name translated in the "languages" domain
    QString code;
};

inline constexpr char britishEnglishCode[] = "en_gb";

// The English name of a locale code: "Polish" for "pl", "English (United Kingdom)" for "en_GB";
// the code itself when it names no locale.
QString localeEnglishName(const QString& code);

// The entries for these catalogue codes, British English added when none is "en_gb", sorted by
// their shown names; `translateName` gives the shown name of a locale's English name.
QList<LanguageEntry> buildLanguageList(const QStringList& catalogueCodes,
                                       const std::function<QString(const QString&)>& translateName);

// The position of the entry for `code`; for a longer code not listed, of the entry for its first
// two letters ("de_AT" finds "de"); -1 when neither is listed.
int languageIndex(const QList<LanguageEntry>& list, const QString& code);

// The user's language as the environment gives it: the first of LANGUAGE's list, else LC_ALL,
// LC_MESSAGES or LANG, without encoding and modifier ("pl_PL.UTF-8" gives "pl_PL"); empty for
// none or for "C" and "POSIX".
QString environmentLanguage(const QProcessEnvironment& environment);

// The code chosen at start: the stored one when listed (see languageIndex), else, without a
// stored code, the environment's; otherwise British English's.
QString startLanguageCode(const QList<LanguageEntry>& list, const QString& storedCode,
                          const QString& environmentCode);

} // namespace ombrel
