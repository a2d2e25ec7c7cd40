/*
 * Tests the message box helpers through ScriptedMessages, which records each Message it is asked
 * and answers from a scripted list, then from a fallback answer. Boxes with only an Ok button
 * return Ok without using up a scripted answer. That is why the Yes and the No go to question and
 * news in turn.
 */
#include "platform/MessagesInfo.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(MessagesInfo, TheFiveBoxesHaveTheirCaptionsIconsAndButtons) {
    ScriptedMessages messages({MessageAnswer::Yes, MessageAnswer::No});
    const QString text = QStringLiteral("text");
    EXPECT_EQ(messages.warning(text), MessageAnswer::Ok);
    EXPECT_EQ(messages.information(text), MessageAnswer::Ok);
    EXPECT_EQ(messages.error(text), MessageAnswer::Ok);
    EXPECT_EQ(messages.question(text), MessageAnswer::Yes);
    EXPECT_EQ(messages.news(text), MessageAnswer::No);
    const QList<Message> expected = {
        {QStringLiteral("Ombrel - Warning!"), text, MessageIcon::Warning, MessageButtons::Ok},
        {QStringLiteral("Ombrel - Information!"), text, MessageIcon::Information,
         MessageButtons::Ok},
        {QStringLiteral("Ombrel - Error!"), text, MessageIcon::Error, MessageButtons::Ok},
        {QStringLiteral("Ombrel - Question!"), text, MessageIcon::Question, MessageButtons::YesNo},
        {QStringLiteral("Ombrel - News!"), text, MessageIcon::Information, MessageButtons::YesNo},
    };
    EXPECT_EQ(messages.asked(), expected);
}

TEST(MessagesInfo, CaptionsGoThroughTheLanguageButTextsAreShownAsGiven) {
    ScriptedMessages messages;
    // The translator adds brackets, so a bracketed caption proves translation and an unbracketed
    // text proves the text was left alone.
    messages.setTranslate(
        [](const QString& english) { return QStringLiteral("[") + english + u']'; });
    messages.warning(QStringLiteral("Already translated"));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].caption, QStringLiteral("[Ombrel - Warning!]"));
    EXPECT_EQ(messages.asked()[0].text, QStringLiteral("Already translated"));
}

TEST(MessagesInfo, QuestionsBeyondTheScriptGetTheFallbackAnswer) {
    // Without a script the fallback is No; the second object is given Yes as its fallback.
    ScriptedMessages no;
    EXPECT_EQ(no.question(QStringLiteral("Delete?")), MessageAnswer::No);
    ScriptedMessages yes({}, MessageAnswer::Yes);
    EXPECT_EQ(yes.ask({QStringLiteral("Ombrel - Question!"), QStringLiteral("Abort?"),
                       MessageIcon::Question, MessageButtons::YesNo}),
              MessageAnswer::Yes);
}

} // namespace
} // namespace ombrel
