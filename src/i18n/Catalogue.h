#pragma once

#include <QString>

#include <locale>
#include <optional>

namespace ombrel::i18n {

// One text domain's translations in one language: a compiled gettext catalogue (.mo) read through
// Boost.Locale, with the plural rule of its "Plural-Forms" header. A catalogue that could not be
// read (no file, a damaged file) is empty: it translates nothing, so every lookup gives back the
// English text, and the reason is kept for whoever wants to report it.
class Catalogue {
public:
    Catalogue() = default;

    // The catalogue file of `domain` for the language `code` below `localeFolder`
    // (<localeFolder>/<code>/LC_MESSAGES/<domain>.mo), the language folder matched ignoring letter
    // case as language codes are; the exact spelling when no such folder exists.
    static QString filePath(const QString& localeFolder, const QString& code,
                            const QString& domain);

    static Catalogue fromFile(const QString& moPath);
    static Catalogue load(const QString& localeFolder, const QString& code, const QString& domain) {
        return fromFile(filePath(localeFolder, code, domain));
    }

    bool isEmpty() const { return !locale_.has_value(); }
    QString loadError() const { return loadError_; }

    // The translation of `english`, or `english` itself when the catalogue has none.
    QString translate(const QString& english) const;
    // The form of the pair for `count` by the catalogue's plural rule; without a translation the
    // English rule: `singular` for 1, `plural` otherwise. "%d" is left for the caller to fill.
    QString translatePlural(const QString& singular, const QString& plural, qint64 count) const;

    // A value of the catalogue's header (the translation of the empty msgid), such as
    // "Language-Team"; empty when the header has no such line.
    QString headerValue(const QString& name) const;

private:
    const char* find(const QByteArray& english) const;
    const char* findPlural(const QByteArray& singular, qint64 count) const;

    std::optional<std::locale> locale_;
    int domainId_ = 0;
    QString loadError_;
};

} // namespace ombrel::i18n
