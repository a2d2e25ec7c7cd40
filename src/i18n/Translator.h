#pragma once

#include "i18n/Catalogue.h"
#include "i18n/Marker.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace ombrel::i18n {

// The text domains of the program's catalogues: its own texts, and the names of languages.
enum class Domain { Program, Languages };

QString domainName(Domain domain); // "default", "languages"

// The interface language: the catalogues of one language, looked up by English text. English is
// built in: without a catalogue, or for a text a catalogue lacks, the English text is the answer.
// Switching the language notifies through languageChanged, so every window and model that shows
// translated texts builds them again.
//
//   Translator translator(programFolder + "/locale");
//   Translator::install(&translator);          // what tr_() and MessagesInfo translate with
//   translator.setLanguage("pl");
//   translator.translatePlural("%d file failed", "%d files failed", 5);   // "%d plików ..."
class Translator : public QObject {
    Q_OBJECT

public:
    // `localeFolder` holds <code>/LC_MESSAGES/default.mo and languages.mo for each language.
    explicit Translator(QString localeFolder, QObject* parent = nullptr);
    ~Translator() override;

    QString localeFolder() const { return localeFolder_; }

    // The codes of the languages that have a catalogue of the program's texts, in name order.
    QStringList availableLanguages() const;

    // Loads the catalogues of `code` (letter case of the folder ignored). A language without
    // catalogues, or the empty code, shows English. Notifies when the code changes.
    void setLanguage(const QString& code);
    QString language() const { return language_; }

    QString translate(const QString& english, Domain domain = Domain::Program) const;
    QString translatePlural(const QString& singular, const QString& plural, qint64 count,
                            Domain domain = Domain::Program) const;

    // A header value of the current language's catalogue, e.g. "Language-Team".
    QString headerValue(const QString& name, Domain domain = Domain::Program) const;

    const Catalogue& catalogue(Domain domain) const;

    // The translator behind tr_(), trn_() and the message boxes' default lookup; none means
    // English. The caller keeps it alive while installed; destroying it uninstalls it.
    static void install(Translator* translator);
    static Translator* installed();

signals:
    void languageChanged(const QString& code);

private:
    QString localeFolder_;
    QString language_;
    Catalogue program_;
    Catalogue languages_;
};

} // namespace ombrel::i18n
