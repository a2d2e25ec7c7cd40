/*
 * Holds the current language's two catalogues, one per Domain, and keeps a file-wide pointer to
 * one installed Translator. The free functions translate() and translatePlural() go through that
 * pointer and answer in English when none is installed. install() only records the pointer. The
 * destructor clears it only when this object is the one installed, so destroying another
 * translator leaves the installed one in place.
 */
#include "i18n/Translator.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel::i18n {

namespace {

// The translator used by the free functions below; null means English texts are returned
// unchanged.
Translator* installedTranslator = nullptr;

} // namespace

QString domainName(Domain domain) {
    return domain == Domain::Languages ? QStringLiteral("languages") : QStringLiteral("default");
}

Translator::Translator(QString localeFolder, QObject* parent)
    : QObject(parent), localeFolder_(std::move(localeFolder)) {}

Translator::~Translator() {
    if (installedTranslator == this) {
        installedTranslator = nullptr;
    }
}

QStringList Translator::availableLanguages() const {
    QStringList codes;
    const QString programDomain = domainName(Domain::Program);
    const QStringList folders =
        QDir(localeFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& code : folders) {
        // A language is listed only when its folder holds the program-domain catalogue; a folder
        // with only languages.mo is skipped.
        if (QFileInfo::exists(Catalogue::filePath(localeFolder_, code, programDomain))) {
            codes << code;
        }
    }
    return codes;
}

void Translator::setLanguage(const QString& code) {
    // Compared before overwriting: both catalogues are reloaded on every call, but the signal
    // fires only on a real change, so calling setLanguage("pl") twice reloads twice and emits
    // once.
    const bool changed = code != language_;
    language_ = code;
    // An empty code gives default-constructed catalogues instead of loading anything.
    program_ = code.isEmpty() ? Catalogue()
                              : Catalogue::load(localeFolder_, code, domainName(Domain::Program));
    languages_ = code.isEmpty()
                     ? Catalogue()
                     : Catalogue::load(localeFolder_, code, domainName(Domain::Languages));
    if (changed) {
        emit languageChanged(code);
    }
}

const Catalogue& Translator::catalogue(Domain domain) const {
    return domain == Domain::Languages ? languages_ : program_;
}

QString Translator::translate(const QString& english, Domain domain) const {
    return catalogue(domain).translate(english);
}

QString Translator::translatePlural(const QString& singular, const QString& plural, qint64 count,
                                    Domain domain) const {
    return catalogue(domain).translatePlural(singular, plural, count);
}

QString Translator::headerValue(const QString& name, Domain domain) const {
    return catalogue(domain).headerValue(name);
}

void Translator::install(Translator* translator) {
    installedTranslator = translator;
}

Translator* Translator::installed() {
    return installedTranslator;
}

QString translate(const QString& english) {
    return installedTranslator ? installedTranslator->translate(english) : english;
}

QString translatePlural(const QString& singular, const QString& plural, qint64 count) {
    // Without an installed translator only a count of exactly 1 takes the singular, so 0 and 2
    // both give the plural.
    return installedTranslator ? installedTranslator->translatePlural(singular, plural, count)
                               : (count == 1 ? singular : plural);
}

} // namespace ombrel::i18n
