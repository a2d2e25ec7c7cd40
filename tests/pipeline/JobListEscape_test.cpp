#include "joblist/JobListEscape.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct EscapeCase {
    const char* name;
    const char* path; // UTF-8
    const char* escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class JobListEscapeTable : public testing::TestWithParam<EscapeCase> {};

TEST_P(JobListEscapeTable, WritesEveryByteThatIsNotPlainAsAHexEscape) {
    EXPECT_EQ(escapeJobListPath(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().escaped));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JobListEscapeTable,
    testing::Values(
        EscapeCase{"AccentAndComma", "/films/Vidéos/a,b", "/films/Vid\\xc3\\xa9os/a\\x2cb"},
        EscapeCase{"QuestionMark", "/films/what?.avi", "/films/what\\x3f.avi"},
        EscapeCase{"Cyrillic", "/tmp/Фильм",
                   "/tmp/\\xd0\\xa4\\xd0\\xb8\\xd0\\xbb\\xd1\\x8c\\xd0\\xbc"},
        // The kept characters stand as they are.
        EscapeCase{"KeptCharacters", " !#$%&'()+-./:;=@[]_{}~`09AZaz",
                   " !#$%&'()+-./:;=@[]_{}~`09AZaz"},
        // The characters a script command would misread, and the control bytes.
        EscapeCase{"MisreadCharacters", "*,<>?^|", "\\x2a\\x2c\\x3c\\x3e\\x3f\\x5e\\x7c"},
        EscapeCase{"ControlBytes", "a\tb\nc\x1f\x7f", "a\\x09b\\x0ac\\x1f\\x7f"},
        // A backslash belonging to a file name is doubled and then kept.
        EscapeCase{"Backslash", "/films/a\\b.avi", "/films/a\\\\b.avi"},
        // A double quote would close the script's text early.
        EscapeCase{"DoubleQuote", "/films/a\");VirtualDub.Close(\".avi",
                   "/films/a\\x22);VirtualDub.Close(\\x22.avi"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel
