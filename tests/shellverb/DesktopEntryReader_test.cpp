#include "shellverb/DesktopEntryReader.h"

#include <gtest/gtest.h>

namespace ombrel::test {
namespace {

// The reader is the yardstick of the helper's tests, so it is held to the rules first: what it
// accepts and rejects must not depend on how the helper writes.
std::optional<QStringList> execArguments(const char* raw) {
    const std::optional<QString> unescaped = unescapeStringValue(QString::fromUtf8(raw));
    return unescaped ? splitExecValue(*unescaped) : std::nullopt;
}

TEST(DesktopEntryReader, UndoesTheStringEscapeThenTheQuotingThenTheFieldCodes) {
    const struct {
        const char* raw;
        QStringList arguments;
    } cases[] = {
        {R"("/a/\\\\b" %f)", {"/a/\\b", "%f"}},
        {R"("/a/\\$b")", {"/a/$b"}},
        {R"("/a/\\"b\\"" %f)", {"/a/\"b\"", "%f"}},
        {R"("/a/\\`b\\`")", {"/a/`b`"}},
        {R"(/usr/bin/player  %f)", {"/usr/bin/player", "%f"}},
        {R"("/a b/100%%" %f)", {"/a b/100%", "%f"}},
        {R"("/a\tb\nc\s")", {"/a\tb\nc "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(execArguments(c.raw), c.arguments);
    }
}

TEST(DesktopEntryReader, RejectsWhatTheQuotingRulesForbid) {
    const char* const cases[] = {
        R"(/a/$b %f)",         // a reserved character outside quotes
        R"(/a b/ombrel "%f")", // a quoted field code
        R"("/a/%f" %f)",       // a field code inside a quoted argument
        R"(/a %u)",            // a field code other than %f
        R"("/a/\\b")",         // a backslash that escapes nothing the quoting knows
        R"("/a/\"b\"")",       // a bare backslash is a string escape that does not exist
        R"("/a/$b")",          // a dollar sign inside quotes left unescaped
        R"("/a/"b %f)",        // a quote inside an argument
        R"("/a/b %f)",         // an unclosed quote
        R"("/a/b\\")",         // an escape cut off by the closing quote
    };
    for (const char* raw : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(execArguments(raw), std::nullopt);
    }
}

TEST(DesktopEntryReader, ReadsTheKeysOfTheOneGroupAndRejectsADuplicateKey) {
    const auto keys = readDesktopEntryKeys("# a comment\n[Desktop Entry]\nName = Open\nExec=x\n");
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->value("Name"), "Open");
    EXPECT_EQ(keys->value("Exec"), "x");
    EXPECT_EQ(readDesktopEntryKeys("[Desktop Entry]\nName=a\nName=b\n"), std::nullopt);
    EXPECT_EQ(readDesktopEntryKeys("[Desktop Entry]\nName=a\n[Other]\nName=b\n"), std::nullopt);
    EXPECT_EQ(readDesktopEntryKeys("Name=a\n"), std::nullopt);
}

} // namespace
} // namespace ombrel::test
