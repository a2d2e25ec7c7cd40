/*
 * Checks that a path is wrapped in double quotes as it stands, with spaces, parentheses and
 * non-ASCII letters kept. A path containing a double quote, a carriage return, a line feed or a
 * Unicode line separator gets no quoted form at all.
 */
#include "picture/ScriptPath.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(ScriptPathTest, QuotesWhatAScriptStringCarriesAndRefusesTheRest) {
    struct Case {
        QString path;
        std::optional<QString> quoted;
    };
    const Case cases[] = {
        {QStringLiteral("/films/clip.avi"), QStringLiteral("\"/films/clip.avi\"")},
        {QStringLiteral("/my films/ząb (1).avi"), QStringLiteral("\"/my films/ząb (1).avi\"")},
        {QStringLiteral("/films/a\"b.avi"), std::nullopt},
        {QStringLiteral("/films/a\nb.avi"), std::nullopt},
        {QStringLiteral("/films/a\rb.avi"), std::nullopt},
        {QStringLiteral("/films/a") + QChar(QChar::LineSeparator) + QStringLiteral("b.avi"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedScriptPath(c.path), c.quoted) << c.path.toStdString();
    }
}

} // namespace
} // namespace ombrel
