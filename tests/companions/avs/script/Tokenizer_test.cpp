/*
 * Checks the tokenizer by writing each token list as a compact string, with a newline shown as ;
 * and the end as $. The tests compare these strings for lines a script might contain and check the
 * position recorded for a token. Inputs that must be refused go to expectRefused, which matches
 * message, line and column.
 */
#include "avs/script/Tokenizer.h"
#include "companions/avs/script/RefusedScripts.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

std::string kinds(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        switch (token.kind) {
        case TokenKind::Identifier:
            out += "I(" + token.text + ")";
            break;
        case TokenKind::Integer:
            out += "N(" + std::to_string(token.integer) + ")";
            break;
        case TokenKind::Float:
            // Floats keep their source text, so F(.5) and F(23.976) show what was written, not a
            // converted value.
            out += "F(" + token.text + ")";
            break;
        case TokenKind::String:
            out += "S(" + token.text + ")";
            break;
        case TokenKind::Symbol:
            out += token.text;
            break;
        case TokenKind::Newline:
            out += ";";
            break;
        case TokenKind::End:
            out += "$";
            break;
        }
    }
    return out;
}

TEST(Tokenizer, ReadsTheLinesTheProgramWritesWithPathsAsWritten) {
    const struct {
        const char* source;
        const char* tokens;
    } cases[] = {
        {"AVISource(\"C:\\new\\film.avi\", audio=false)\r\n",
         "I(AVISource)(S(C:\\new\\film.avi),I(audio)=I(false));$"},
        {"DirectShowSource(\"/v/a b.avi\", fps=23.976, audio=false)",
         "I(DirectShowSource)(S(/v/a b.avi),I(fps)=F(23.976),I(audio)=I(false))$"},
        {"Crop(8, 72, -8, -72)", "I(Crop)(N(8),N(72),-N(8),-N(72))$"},
        {"textsub(\"/t/s.srt\", 1, \"25.00000\")", "I(textsub)(S(/t/s.srt),N(1),S(25.00000))$"},
        {"frate = Framerate() # the source's rate\n\n\nx", "I(frate)=I(Framerate)();I(x)$"},
        {"AddBorders(0,\n 64,0,64)\n", "I(AddBorders)(N(0),N(64),N(0),N(64));$"},
        {"Crop(1, 2, \\\n -3, -4)", "I(Crop)(N(1),N(2),-N(3),-N(4))$"},
        {"BlankClip()\n  \\.Crop(0, 0, 2, 2)", "I(BlankClip)().I(Crop)(N(0),N(0),N(2),N(2))$"},
        {"x = \"\"\"say \"hi\"\nthere\"\"\"", "I(x)=S(say \"hi\"\nthere)$"},
        {"c = $FF8000 + .5", "I(c)=N(16744448)+F(.5)$"},
        {"a\n__END__\nthis is not read (", "I(a);$"},
    };
    // Several rules show in the cases. Backslashes inside ordinary strings stay as written, and
    // any run of newlines and comments gives one ; token. Newlines inside brackets give none. A
    // backslash at a line's end or at the next line's start joins the lines. Triple-quoted strings
    // hold quotes and newlines. $FF8000 reads as hex, 255 x 65536 + 128 x 256 = 16744448. Nothing
    // after __END__ is read.
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(tokenize(c.source)), c.tokens) << c.source;
    }
}

TEST(Tokenizer, KeepsTheLineAndColumnOfEachToken) {
    const std::vector<Token> tokens = tokenize("a = 1\n  Crop(2)");
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ(tokens[4].text, "Crop");
    EXPECT_EQ(tokens[4].line, 2);
    EXPECT_EQ(tokens[4].column, 3);
}

TEST(Tokenizer, RefusesWhatItCannotReadNamingWhere) {
    const test::RefusedScript cases[] = {
        {"x = \"open", "Script error: the string has no closing quote", 1, 5},
        {"a\nb = @", "Script error: unexpected character \"@\"", 2, 5},
        {"n = 99999999999999999999", "Script error: the number 99999999999999999999 is too large",
         1, 5},
        {"n = 12abc", "Script error: \"12a\" is not a number", 1, 7},
        {"c = $", "Script error: \"$\" is not a hexadecimal number", 1, 5},
        {"a \\ b", "Script error: a backslash outside a string only continues a line", 1, 3},
        {"x\x01", "Script error: unexpected character 0x01", 1, 2},
    };
    // For 12abc the error quotes the text up to the first bad character and points at that
    // character, column 7.
    test::expectRefused(cases, [](const std::string& source) { tokenize(source); });
}

} // namespace
} // namespace ombrel::avs
