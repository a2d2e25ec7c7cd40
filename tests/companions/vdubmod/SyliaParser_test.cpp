/*
 * Checks parseSylia, which turns job-list text into statements carrying a line number, a dotted
 * name, any stream indices and integer or string arguments. Comment lines and blank lines yield no
 * statement. String escapes are undone to raw bytes, and integers may be decimal, signed or
 * hexadecimal. Broken input raises RunnerError naming the line where the parser stopped.
 */
#include "vdubmod/RunnerError.h"
#include "vdubmod/SyliaParser.h"

#include <gtest/gtest.h>

namespace ombrel::vdub {
namespace {

// std::get throws std::bad_variant_access when the argument holds the other type, so a number read
// where text was expected makes the test fail.
std::string textOf(const SyliaArgument& argument) {
    return std::get<std::string>(argument);
}

std::int64_t numberOf(const SyliaArgument& argument) {
    return std::get<std::int64_t>(argument);
}

TEST(SyliaParser, ReadsTheJobListFrameAsCommentsAndTheCallsBetween) {
    const std::string text = "// VirtualDub job list (Sylia script format)\r\n"
                             "// $job \"video demux\"\r\n"
                             "\r\n"
                             "VirtualDub.video.SetIVTC(0,0,-1,0);\r\n"
                             "VirtualDub.stream[1].SetSource(0x73647561,1,1);\r\n"
                             "VirtualDub.Close();\r\n"
                             "//--------------------------------------------------\r\n"
                             "// $done\r\n";
    const std::vector<SyliaStatement> statements = parseSylia(text);
    ASSERT_EQ(statements.size(), 3u);

    EXPECT_EQ(statements[0].line, 4);
    EXPECT_EQ(statements[0].name, "VirtualDub.video.SetIVTC");
    ASSERT_EQ(statements[0].arguments.size(), 4u);
    EXPECT_EQ(numberOf(statements[0].arguments[2]), -1);

    // The index inside the brackets leaves the name as "[]" and is kept in indices, so one name
    // covers every stream.
    EXPECT_EQ(statements[1].name, "VirtualDub.stream[].SetSource");
    EXPECT_EQ(statements[1].indices, std::vector<std::int64_t>{1});
    // 0x73647561 must come back as the same integer value, not as text.
    EXPECT_EQ(numberOf(statements[1].arguments[0]), 0x73647561);
    EXPECT_EQ(numberOf(statements[1].arguments[2]), 1);

    EXPECT_EQ(statements[2].name, "VirtualDub.Close");
    EXPECT_TRUE(statements[2].arguments.empty());
}

TEST(SyliaParser, UndoesTheEscapesOfPathsToTheirBytes) {
    const struct {
        const char* literal;
        std::string bytes;
    } cases[] = {
        {R"("C:\\Vid\xc3\xa9os\\a\x2cb")", "C:\\Vid\xc3\xa9os\\a,b"},
        {R"("/tmp/Vid\xc3\xa9os\x2c a/video.avi")", "/tmp/Vid\xc3\xa9os, a/video.avi"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("\x3F\x2A\x7c")", "?*|"},
        {R"("")", ""},
        {"\"Vid\xc3\xa9os\"", "Vid\xc3\xa9os"}, // unescaped UTF-8 passes through
    };
    for (const auto& c : cases) {
        // The statement has no line ending after its ';', so the last statement of a text is
        // accepted without one.
        const auto statements = parseSylia(std::string("VirtualDub.SaveAVI(") + c.literal + ");");
        ASSERT_EQ(statements.size(), 1u) << c.literal;
        EXPECT_EQ(textOf(statements[0].arguments[0]), c.bytes) << c.literal;
    }
}

TEST(SyliaParser, ReadsDecimalAndHexadecimalIntegers) {
    const auto statements = parseSylia("VirtualDub.x(0, 10000, 0x00000201, 0XFF, -7, 0x64697678);");
    ASSERT_EQ(statements.size(), 1u);
    const std::vector<std::int64_t> expected = {0, 10000, 0x201, 255, -7, 0x64697678};
    ASSERT_EQ(statements[0].arguments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(numberOf(statements[0].arguments[i]), expected[i]);
    }
}

TEST(SyliaParser, RefusesBrokenScriptsNamingTheLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"VirtualDub.Close()\n", "line 2: expected ';'"},
        {"\nVirtualDub.Open(\"a.avi\",\"\",0;", "line 2: expected ',' or ')'"},
        {"VirtualDub.Open(\"a.avi);\n", "line 1: string without its closing quote"},
        {"VirtualDub.Open(\"a\\qb\");", "line 1: unknown escape \\q"},
        {"VirtualDub.Open(\"a\\x4\");", "line 1: \\x needs two hexadecimal digits"},
        {"VirtualDub.x(0x);", "line 1: malformed number"},
        {"VirtualDub.x(12ab);", "line 1: malformed number"},
        {"VirtualDub.x(99999999999999999999);", "line 1: number out of range"},
        {"VirtualDub.stream[a].x();", "line 1: expected an index"},
        {"VirtualDub.video = 1;", "line 1: unexpected character '='"},
        {"/* comment */", "line 1: unexpected character '/'"},
    };
    for (const auto& c : cases) {
        try {
            parseSylia(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RunnerError& error) {
            // Only a substring is compared, so the message may hold more text around the line and
            // reason.
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.text << " -> " << error.what();
        }
    }
}

} // namespace
} // namespace ombrel::vdub
