#pragma once

#include "i18n/Marker.h"

#include <QList>
#include <QString>
#include <functional>

namespace ombrel {

enum class MessageIcon { Warning, Information, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct Message {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    bool operator==(const Message&) const = default;
};

// The program's message boxes. The five standard boxes pass their English caption through the
// caption lookup (the installed translator's language unless a lookup is set) and show the
// already translated text; any other question is asked with `ask`. The windows show real boxes;
// the command line answers in the terminal.
class MessagesInfo {
public:
    using Translate = std::function<QString(const QString&)>;

    virtual ~MessagesInfo() = default;

    MessageAnswer warning(const QString& text);
    MessageAnswer information(const QString& text);
    MessageAnswer error(const QString& text);
    MessageAnswer question(const QString& text);
    MessageAnswer news(const QString& text);

    virtual MessageAnswer ask(const Message& message) = 0;

    void setTranslate(Translate translate) { translate_ = std::move(translate); }
    QString translate(const QString& english) const;

private:
    MessageAnswer standard(const char* caption, const QString& text, MessageIcon icon,
                           MessageButtons buttons);

    Translate translate_;
};

} // namespace ombrel
