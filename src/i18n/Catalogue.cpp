#include "i18n/Catalogue.h"

#include "i18n/MoFileCheck.h"

#include <boost/locale/gnu_gettext.hpp>

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <vector>

namespace ombrel::i18n {

namespace {

using MessageFacet = boost::locale::message_format<char>;

// Boost.Locale asks for the file by a path it builds from a language and a domain; handing it the
// bytes already read keeps the one path we chose as the only file looked at.
const char* const facetDomain = "catalogue";

// Boost.Locale takes the count as an int. Plural rules look at the count's last digits and at
// small values, so a count beyond an int keeps its last nine digits above a billion.
int pluralCount(qint64 count) {
    constexpr qint64 billion = 1000000000;
    const qint64 magnitude = count < 0 ? -count : count;
    return int(magnitude < billion ? magnitude : billion + magnitude % billion);
}

} // namespace

QString Catalogue::filePath(const QString& localeFolder, const QString& code,
                            const QString& domain) {
    QString folderName = code;
    const QStringList languages =
        QDir(localeFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& language : languages) {
        if (language.compare(code, Qt::CaseInsensitive) == 0) {
            folderName = language;
            break;
        }
    }
    return localeFolder + u'/' + folderName + QStringLiteral("/LC_MESSAGES/") + domain +
           QStringLiteral(".mo");
}

Catalogue Catalogue::fromFile(const QString& moPath) {
    Catalogue catalogue;
    QFile file(moPath);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.loadError_ = file.errorString();
        return catalogue;
    }
    const QByteArray bytes = file.readAll();
    const QString defect = moFileDefect(bytes);
    if (!defect.isEmpty()) {
        catalogue.loadError_ = defect;
        return catalogue;
    }
    boost::locale::gnu_gettext::messages_info info;
    info.language = "catalogue";
    info.encoding = "UTF-8";
    info.paths = {"."};
    info.domains = {boost::locale::gnu_gettext::messages_info::domain(facetDomain)};
    const std::vector<char> content(bytes.begin(), bytes.end());
    info.callback = [content](const std::string&, const std::string&) { return content; };
    try {
        MessageFacet* facet = boost::locale::gnu_gettext::create_messages_facet<char>(info);
        if (!facet) {
            catalogue.loadError_ = QStringLiteral("The catalogue could not be read.");
            return catalogue;
        }
        // The locale owns the facet from here on.
        catalogue.locale_.emplace(std::locale::classic(), facet);
        catalogue.domainId_ = facet->domain(facetDomain);
    } catch (const std::exception& error) {
        catalogue.loadError_ = QString::fromLocal8Bit(error.what());
    }
    return catalogue;
}

const char* Catalogue::find(const QByteArray& english) const {
    if (isEmpty()) {
        return nullptr;
    }
    // Boost.Locale reads the file's entries as they are asked for and throws on one it finds
    // damaged; that entry is then as good as untranslated.
    try {
        return std::use_facet<MessageFacet>(*locale_).get(domainId_, nullptr, english.constData());
    } catch (const std::exception&) {
        return nullptr;
    }
}

const char* Catalogue::findPlural(const QByteArray& singular, qint64 count) const {
    if (isEmpty()) {
        return nullptr;
    }
    try {
        return std::use_facet<MessageFacet>(*locale_).get(domainId_, nullptr, singular.constData(),
                                                          pluralCount(count));
    } catch (const std::exception&) {
        return nullptr;
    }
}

QString Catalogue::translate(const QString& english) const {
    // The empty msgid holds the header, which is no translation of an empty text.
    if (english.isEmpty()) {
        return english;
    }
    const char* found = find(english.toUtf8());
    return found ? QString::fromUtf8(found) : english;
}

QString Catalogue::translatePlural(const QString& singular, const QString& plural,
                                   qint64 count) const {
    const char* found = singular.isEmpty() ? nullptr : findPlural(singular.toUtf8(), count);
    if (found) {
        return QString::fromUtf8(found);
    }
    return count == 1 ? singular : plural;
}

QString Catalogue::headerValue(const QString& name) const {
    const char* header = find(QByteArray(""));
    if (!header) {
        return {};
    }
    const QString prefix = name + u':';
    for (const QString& line : QString::fromUtf8(header).split(u'\n')) {
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            // Only the blank after the colon belongs to the format; the value keeps its own.
            QString value = line.mid(prefix.size());
            while (value.startsWith(u' ') || value.startsWith(u'\t')) {
                value.remove(0, 1);
            }
            return value;
        }
    }
    return {};
}

} // namespace ombrel::i18n
