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
// already translated text; any other box is asked with `ask`. The windows show real boxes; the
// command line and the tests answer through ScriptedMessages.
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

// Records every message and answers from a list given in advance; once the list runs out, OK
// boxes are answered OK and questions with the fallback answer (No unless set otherwise).
class ScriptedMessages : public MessagesInfo {
public:
    explicit ScriptedMessages(QList<MessageAnswer> answers = {},
                              MessageAnswer questionFallback = MessageAnswer::No);

    MessageAnswer ask(const Message& message) override;

    const QList<Message>& asked() const { return asked_; }
    void clear() { asked_.clear(); }

private:
    QList<MessageAnswer> answers_;
    MessageAnswer questionFallback_;
    QList<Message> asked_;
};

} // namespace ombrel
