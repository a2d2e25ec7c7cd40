/*
 * Builds the standard message boxes from a caption, an icon and buttons, and hands each to the
 * subclass's ask(); captions are looked up through the set translation or else the installed
 * translator.
 */
#include "platform/MessagesInfo.h"

#include "i18n/Translator.h"

namespace ombrel {

QString MessagesInfo::translate(const QString& english) const {
    // An unset lookup falls back to the program-wide translator, so setTranslate() is needed only
    // to override it.
    return translate_ ? translate_(english) : i18n::translate(english);
}

MessageAnswer MessagesInfo::standard(const char* caption, const QString& text, MessageIcon icon,
                                     MessageButtons buttons) {
    return ask({translate(QString::fromLatin1(caption)), text, icon, buttons});
}

MessageAnswer MessagesInfo::warning(const QString& text) {
    return standard(NL_("Ombrel - Warning!"), text, MessageIcon::Warning, MessageButtons::Ok);
}

MessageAnswer MessagesInfo::information(const QString& text) {
    return standard(NL_("Ombrel - Information!"), text, MessageIcon::Information,
                    MessageButtons::Ok);
}

MessageAnswer MessagesInfo::error(const QString& text) {
    return standard(NL_("Ombrel - Error!"), text, MessageIcon::Error, MessageButtons::Ok);
}

MessageAnswer MessagesInfo::question(const QString& text) {
    return standard(NL_("Ombrel - Question!"), text, MessageIcon::Question, MessageButtons::YesNo);
}

MessageAnswer MessagesInfo::news(const QString& text) {
    // Shown with the information icon but Yes/No buttons, unlike information().
    return standard(NL_("Ombrel - News!"), text, MessageIcon::Information, MessageButtons::YesNo);
}

} // namespace ombrel
