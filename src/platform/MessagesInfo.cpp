#include "platform/MessagesInfo.h"

namespace ombrel {

QString MessagesInfo::translate(const QString& english) const {
    return translate_ ? translate_(english) : english;
}

MessageAnswer MessagesInfo::standard(const char* caption, const QString& text, MessageIcon icon,
                                     MessageButtons buttons) {
    return ask({translate(QString::fromLatin1(caption)), text, icon, buttons});
}

MessageAnswer MessagesInfo::warning(const QString& text) {
    return standard("Ombrel - Warning!", text, MessageIcon::Warning, MessageButtons::Ok);
}

MessageAnswer MessagesInfo::information(const QString& text) {
    return standard("Ombrel - Information!", text, MessageIcon::Information, MessageButtons::Ok);
}

MessageAnswer MessagesInfo::error(const QString& text) {
    return standard("Ombrel - Error!", text, MessageIcon::Error, MessageButtons::Ok);
}

MessageAnswer MessagesInfo::question(const QString& text) {
    return standard("Ombrel - Question!", text, MessageIcon::Question, MessageButtons::YesNo);
}

MessageAnswer MessagesInfo::news(const QString& text) {
    return standard("Ombrel - News!", text, MessageIcon::Information, MessageButtons::YesNo);
}

} // namespace ombrel
