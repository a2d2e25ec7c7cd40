#pragma once

#include "platform/MessagesInfo.h"

#include <QList>
#include <functional>

namespace ombrel {

// The message boxes of a test: records every message and answers from a list given in advance;
// once the list runs out, OK boxes are answered OK and questions with the fallback answer (No
// unless set otherwise).
class ScriptedMessages : public MessagesInfo {
public:
    explicit ScriptedMessages(QList<MessageAnswer> answers = {},
                              MessageAnswer questionFallback = MessageAnswer::No)
        : answers_(std::move(answers)), questionFallback_(questionFallback) {}

    MessageAnswer ask(const Message& message) override {
        asked_.append(message);
        if (whileOpen_) {
            whileOpen_(message);
        }
        if (message.buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        return answers_.isEmpty() ? questionFallback_ : answers_.takeFirst();
    }

    const QList<Message>& asked() const { return asked_; }
    // Adds the answer to the next question not answered yet.
    void answerNext(MessageAnswer answer) { answers_.append(answer); }
    void clear() { asked_.clear(); }
    // Runs while each message is "open", before its answer: a real box runs an event loop of its
    // own there, in which the program goes on.
    void setWhileOpen(std::function<void(const Message&)> whileOpen) {
        whileOpen_ = std::move(whileOpen);
    }

private:
    QList<MessageAnswer> answers_;
    MessageAnswer questionFallback_;
    QList<Message> asked_;
    std::function<void(const Message&)> whileOpen_;
};

} // namespace ombrel
