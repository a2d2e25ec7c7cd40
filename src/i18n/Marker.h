#pragma once

#include <QString>

// Markers for the texts a user sees. Each one marks its English text as a msgid for extraction
// into po/ombrel.pot (the `ombrel_pot` target runs xgettext with exactly these keywords) and keeps
// the text byte for byte as written, so the English text is both what the code shows by default
// and the key of every catalogue. Adjacent literals join as usual, so a long text may be split.
//
//   messages.warning(messages.translate(N_("The file is not a valid bitmap!")));
//   lookUp(translate, NL_("// VirtualDub job list (Sylia script format)"));
//   pluralForm(plural, NP_("%d file failed", "%d files failed"), failed);
//   status->setText(tr_("Summary:"));
//   label->setText(trn_("%d file failed", "%d files failed", failed));

// Marks a text translated later (by whoever shows it); yields it as a QString.
#define N_(text) QStringLiteral(text)

// Marks a text translated later; yields the plain literal, for code that keeps `const char*`.
#define NL_(text) text

// Marks a singular/plural pair translated later; yields the two literals as two arguments, so it
// stands in for both in a call such as f(NP_("%d file", "%d files"), count).
#define NP_(singular, plural) singular, plural

// Translates a text now, in the installed translator's language (English when none).
#define tr_(text) ::ombrel::i18n::translate(QStringLiteral(text))

// Translates a singular/plural pair now for `count`; "%d" stays for the caller to fill.
#define trn_(singular, plural, count)                                                              \
    ::ombrel::i18n::translatePlural(QStringLiteral(singular), QStringLiteral(plural), (count))

namespace ombrel::i18n {

// Through the installed translator (see Translator::install), English when none is installed.
QString translate(const QString& english);
QString translatePlural(const QString& singular, const QString& plural, qint64 count);

} // namespace ombrel::i18n
