/*
 * Prints message boxes on standard error and answers questions without reading input. terminalText
 * normalizes line ends and trailing blanks. ask first lets the progress line make room through the
 * hook, then prints the box and picks the answer from --yes.
 */
#include "cli/TerminalMessages.h"

namespace ombrel::cli {

QString terminalText(const QString& text) {
    QString lines = text;
    // The two-character pairs are replaced first so that each gives one line feed; any lone
    // carriage return left afterwards becomes one too.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    QStringList parts = lines.split(u'\n');
    for (QString& part : parts) {
        while (part.endsWith(u' ')) {
            part.chop(1);
        }
    }
    return parts.join(u'\n');
}

TerminalMessages::TerminalMessages(QTextStream& err, bool answerYes)
    : err_(err), answerYes_(answerYes) {}

MessageAnswer TerminalMessages::ask(const Message& message) {
    if (beforePrint_) {
        beforePrint_();
    }
    err_ << message.caption << '\n' << terminalText(message.text) << '\n';
    MessageAnswer answer = MessageAnswer::Ok;
    if (message.buttons == MessageButtons::YesNo) {
        answer = answerYes_ ? MessageAnswer::Yes : MessageAnswer::No;
        if (answerYes_) {
            err_ << "-> Yes (--yes)\n";
        } else {
            err_ << "-> No (give --yes to answer Yes)\n";
            // The count lets the caller tell afterwards that jobs were refused because --yes was
            // missing.
            ++questionsRefused_;
        }
    }
    err_.flush();
    return answer;
}

} // namespace ombrel::cli
