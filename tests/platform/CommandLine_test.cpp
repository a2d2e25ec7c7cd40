/*
 * Checks splitCommandLine, buildCommandLine and quoteArgument against the Windows rules for
 * splitting a command line. Outside quotes, whitespace separates arguments, and quotes group text
 * and then vanish. Backslashes are literal except before a quote: each pair there yields one
 * backslash, and an odd one escapes the quote. The first token ends at whitespace, or at its
 * closing quote if it opens with one, and otherwise keeps backslashes and quotes literally.
 * Building then splitting, or quoting then splitting, must give back the input exactly.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Brackets each item, so empty arguments and whitespace inside an argument are visible in the
// comparison and in failure messages.
std::string shown(const QStringList& list) {
    std::string text;
    for (const QString& item : list) {
        text += "[" + item.toStdString() + "]";
    }
    return text;
}

// Trace: in p a, two backslashes, quote, b c, quote, the two backslashes before the quote become
// one and the quote opens a quoted part, giving a\b c. Four quotes after p give one literal quote.
// An unclosed quote runs to the end of the text.
TEST(CommandLine, SplitsAsAWindowsCommandLineIsSplit) {
    const struct {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        {u"prog a b", {"prog", "a", "b"}},
        {u"  prog \t a\t b  ", {"prog", "a", "b"}},
        {u"\"C:\\Program Files\\x.exe\" -a", {"C:\\Program Files\\x.exe", "-a"}},
        {u"\"C:\\a b\\x\"rest", {"C:\\a b\\x", "rest"}},
        {u"\"p q\"", {"p q"}},
        {u"C:\\a\"b c", {"C:\\a\"b", "c"}},
        {u"C:\\VDM\\VirtualDubMod.exe /s\"C:\\x y\\a.jobs\" /x",
         {"C:\\VDM\\VirtualDubMod.exe", "/sC:\\x y\\a.jobs", "/x"}},
        {u"C:\\Tools\\Ombrel\\Lame\\lame.exe  -h -v --vbr-new -b 160 -B 224 "
         u"\"D:\\Video\\film.avi_Ombrel_temp\\audio1.mp3\"  "
         u"\"D:\\Video\\film.avi_Ombrel_temp\\sound1.mp3\"",
         {"C:\\Tools\\Ombrel\\Lame\\lame.exe", "-h", "-v", "--vbr-new", "-b", "160", "-B", "224",
          "D:\\Video\\film.avi_Ombrel_temp\\audio1.mp3",
          "D:\\Video\\film.avi_Ombrel_temp\\sound1.mp3"}},
        {u"p \"\"", {"p", ""}},
        {u"p \"\" \"\"", {"p", "", ""}},
        {u"p a\"b c\"d", {"p", "ab cd"}},
        {u"p a\\\\b", {"p", "a\\\\b"}},
        {u"p a\\\"b", {"p", "a\"b"}},
        {u"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {u"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {u"p \"a\"\"b\"", {"p", "a\"b"}},
        {u"p \"\"\"\"", {"p", "\""}},
        {u"p \"open to the end", {"p", "open to the end"}},
        {u"", {}},
        {u"   ", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(shown(splitCommandLine(text)), shown(c.expected)) << text.toStdString();
    }
}

TEST(CommandLine, BuildsTheTextQuotingOnlyWhatNeedsIt) {
    const struct {
        QString program;
        QStringList arguments;
        QString expected;
    } cases[] = {
        {"/opt/ombrel/VirtualDubMod/VirtualDubMod",
         {"/s\"/tmp/film new.avi_Ombrel_temp/demux_video.jobs\"", "/x"},
         "/opt/ombrel/VirtualDubMod/VirtualDubMod "
         "/s\"/tmp/film new.avi_Ombrel_temp/demux_video.jobs\" /x"},
        {"/opt/My Tools/vdm",
         {"a b", "", "plain", "tab\there"},
         "\"/opt/My Tools/vdm\" \"a b\" \"\" plain \"tab\there\""},
        {"p", {"C:\\my dir\\"}, "p \"C:\\my dir\\\\\""},
        {"p", {"C:\\dir\\"}, "p C:\\dir\\"},
        {"p", {}, "p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildCommandLine(c.program, c.arguments), c.expected);
    }
}

TEST(CommandLine, BuiltTextSplitsBackIntoTheSameArguments) {
    const QStringList program = {"/opt/My Tools/lame"};
    // Covers an empty argument, a lone tab, a trailing backslash, a backslash before a space and
    // non-ASCII letters, each of which plain joining would lose or merge.
    const QStringList arguments = {"-h", "a b", "", "C:\\my dir\\", "Größe ü", "\t", "x\\y z"};
    EXPECT_EQ(shown(splitCommandLine(buildCommandLine(program[0], arguments))),
              shown(program + arguments));
}

TEST(CommandLine, QuotedArgumentSplitsBackToItselfWhateverItHolds) {
    const QString arguments[] = {
        "",     "a b",   "a\"b", "a\\\"b", "a\\\\\"b c", "\\",    "\\\\",  "a b\\", "\"",
        "\"\"", "x\\\\", "\t",   "a\\b",   "a\\b c",     "plain", "\"a b", "-h",
    };
    for (const QString& argument : arguments) {
        // A program name is put in front so the quoted text is parsed under the argument rules,
        // not the program-name ones.
        const QString text = "p " + quoteArgument(argument);
        EXPECT_EQ(shown(splitCommandLine(text)), shown({"p", argument})) << text.toStdString();
    }
    EXPECT_EQ(quoteArgument("plain"), "plain");
    EXPECT_EQ(quoteArgument("a b"), "\"a b\"");
}

} // namespace
} // namespace ombrel
