#pragma once

#include "shell/LanguageList.h"

#include <QString>
#include <QStringList>

namespace ombrel {

// A catalogue's "Language-Team" as the translators window shows it: an e-mail address in angle
// brackets ("<" not first, ">" after it, "@" between) is removed wherever it occurs; brackets
// without "@" stay.
QString shownLanguageTeam(const QString& languageTeam);

// One line a language of the list, in its order: "<name>  -  <team>", the team read from that
// language's own catalogue header below `localeFolder`, or that catalogue's "not specified" when
// the header names none. The program's language is left as it is.
QStringList translatorLines(const QList<LanguageEntry>& languages, const QString& localeFolder);

} // namespace ombrel
