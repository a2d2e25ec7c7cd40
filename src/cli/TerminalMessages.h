#pragma once

#include "platform/MessagesInfo.h"

#include <QTextStream>
#include <functional>

namespace ombrel::cli {

// The message boxes on a terminal: each box is printed with its caption; a question is answered
// Yes when the user gave --yes and No otherwise, and the answer is printed with it.
class TerminalMessages : public MessagesInfo {
public:
    TerminalMessages(QTextStream& err, bool answerYes);

    MessageAnswer ask(const Message& message) override;

    // Runs before anything is printed, so a progress bar can make room.
    void setBeforePrint(std::function<void()> beforePrint) {
        beforePrint_ = std::move(beforePrint);
    }
    // Questions answered No: the job each belonged to was refused for it.
    int questionsRefused() const { return questionsRefused_; }

private:
    QTextStream& err_;
    bool answerYes_;
    std::function<void()> beforePrint_;
    int questionsRefused_ = 0;
};

// A box text as terminal lines: Windows line ends become line feeds, trailing blanks go.
QString terminalText(const QString& text);

} // namespace ombrel::cli
