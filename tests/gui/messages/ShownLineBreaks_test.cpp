#include "gui/messages/ShownLineBreaks.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct LineBreakCase {
    const char* stored;
    const char* shown;
};

// Names a case by its stored text with the line ends spelled out.
void PrintTo(const LineBreakCase& c, std::ostream* out) {
    *out << QString::fromUtf8(c.stored)
                .replace(u'\r', QStringLiteral("\\r"))
                .replace(u'\n', QStringLiteral("\\n"))
                .toStdString();
}

class ShownLineBreaksCase : public testing::TestWithParam<LineBreakCase> {};

TEST_P(ShownLineBreaksCase, ShowsOneLineFeedForEachBreak) {
    EXPECT_EQ(shownLineBreaks(QString::fromUtf8(GetParam().stored)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownLineBreaksCase,
    testing::Values(
        LineBreakCase{"no break", "no break"}, LineBreakCase{"", ""},
        LineBreakCase{"one\r\ntwo", "one\ntwo"}, LineBreakCase{"one\n\rtwo", "one\ntwo"},
        LineBreakCase{"one\ntwo", "one\ntwo"}, LineBreakCase{"one\rtwo", "one\ntwo"},
        // Two breaks in a row stay two lines apart, whichever pairs they use.
        LineBreakCase{"one\r\n\r\ntwo", "one\n\ntwo"},
        LineBreakCase{"one\n\r\n\rtwo", "one\n\ntwo"}, LineBreakCase{"one\n\ntwo", "one\n\ntwo"},
        LineBreakCase{"one\r\rtwo", "one\n\ntwo"}, LineBreakCase{"one\r\n\rtwo", "one\n\ntwo"},
        LineBreakCase{"\r\nfirst and last\n\r", "\nfirst and last\n"},
        LineBreakCase{"Plik już istnieje!\r\nNadpisać?", "Plik już istnieje!\nNadpisać?"}));

} // namespace
} // namespace ombrel
