#pragma once

#include "platform/MessagesInfo.h"

#include <QTextStream>

namespace ombrel {

// Message boxes for runs without a user (screenshots): each text goes to standard error, OK boxes
// are answered OK and questions No.
class QuietMessages : public MessagesInfo {
public:
    MessageAnswer ask(const Message& message) override {
        QTextStream(stderr) << message.caption << ": " << message.text << '\n';
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
};

} // namespace ombrel
