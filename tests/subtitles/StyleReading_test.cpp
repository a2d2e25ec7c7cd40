/*
 * Tests the reading side of styles: colour and number fields, a whole Style line turned back into
 * a named SubtitleStyle or a fault report, the style lines that dialogue actually uses, and the
 * text of the first dialogue line. Together with buildStyleLine it checks that a line the editors
 * write reads back equal to the style it came from. Each table-driven case streams its input into
 * the failure message, so a failing case names itself.
 */
#include "subtitles/StyleReading.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(StyleReading, ColoursAreUnsigned32BitInEitherForm) {
    struct Case {
        const char* field;
        std::optional<std::uint32_t> value;
    };
    // Colours in &H hex form, with or without a trailing &, and in decimal form are read as
    // unsigned 32-bit values. Anything above 0xFFFFFFFF, a sign, an empty hex body, a word or
    // empty text gives nullopt.
    const Case cases[] = {
        {"&H0000FFFF", 0x0000FFFFu},  {"&H80000000", 0x80000000u},
        {"&H00FFFFFF&", 0x00FFFFFFu}, {"&hff", 0xFFu},
        {"16777215", 16777215u},      {"4294967295", 0xFFFFFFFFu},
        {"4294967296", std::nullopt}, {"&H1FFFFFFFF", std::nullopt},
        {"-1", std::nullopt},         {"&H", std::nullopt},
        {"white", std::nullopt},      {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseStyleColour(c.field), c.value) << c.field;
    }
}

TEST(StyleReading, NumbersAreRoundedAndClampedAndOnlyTextIsRefused) {
    struct Case {
        const char* field;
        int low;
        int high;
        std::optional<int> value;
    };
    // Values are rounded to the nearest integer (1.5 gives 2, 2.49 gives 2) and then clamped into
    // [low, high]: 50 gives 36, 4 gives 8 and -3 gives 0. Surrounding spaces are allowed. A comma
    // decimal, words, empty text and inf are refused.
    const Case cases[] = {
        {"22", 8, 36, 22},
        {"1.5", 1, 4, 2},
        {"2.49", 1, 4, 2},
        {"50", 8, 36, 36},
        {"4", 8, 36, 8},
        {"-3", 0, 200, 0},
        {" 20 ", 0, 200, 20},
        {"1,5", 1, 4, std::nullopt},
        {"abc", 0, 9, std::nullopt},
        {"", 0, 9, std::nullopt},
        {"inf", 0, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseStyleNumber(c.field, c.low, c.high), c.value) << c.field;
    }
}

TEST(StyleReading, ReadsEachFieldOfAssAndSsaLines) {
    const StyleReading ass = readStyleLine(
        "Style: Sign,DejaVu Sans,22.6,&H0000FFFF,&H000000FF,&H00FF0000&,&H80000000,-1,0,-1,0,"
        "100,100,0,0,1,1.5,0,2,10,10,300,1",
        SubtitleFormat::Ass);
    ASSERT_TRUE(ass.style);
    EXPECT_EQ(ass.name, "Sign");
    EXPECT_EQ(ass.style->font, "DejaVu Sans");
    // Fontsize 22.6 rounds to 23.
    EXPECT_EQ(ass.style->size, 23);
    // &H0000FFFF puts its bytes in alpha, blue, green, red order, so the low two bytes set red and
    // green and the colour is yellow. The &H80000000 back colour shows alpha in the top byte.
    EXPECT_EQ(ass.style->primaryColour, (StyleColour{255, 255, 0}));
    EXPECT_EQ(ass.style->primaryColour.styleValue(), 65535u);
    EXPECT_TRUE(ass.style->outline);
    // Outline 1.5 rounds to width 2, and a nonzero width turns outline on. Shadow 0 leaves shadow
    // off.
    EXPECT_EQ(ass.style->outlineWidth, 2);
    EXPECT_EQ(ass.style->outlineColour, (StyleColour{0, 0, 255}));
    EXPECT_FALSE(ass.style->shadow);
    EXPECT_EQ(ass.style->shadowColour, (StyleColour{0, 0, 0, 0x80}));
    EXPECT_TRUE(ass.style->bold);
    EXPECT_FALSE(ass.style->italic);
    EXPECT_TRUE(ass.style->underline);
    // MarginV 300 comes back as 200, so the bottom margin is capped there.
    EXPECT_EQ(ass.style->bottomMargin, 200);

    const StyleReading ssa =
        readStyleLine("Style: Default,Arial,20,16777215,65535,65535,255,0,-1,1,0,3,2,20,20,15,0,1",
                      SubtitleFormat::Ssa);
    ASSERT_TRUE(ssa.style);
    // In SSA, Outline 0 turns outline off and Shadow 3 turns shadow on with that depth. BackColour
    // 255 gives red and also serves as the outline colour.
    EXPECT_FALSE(ssa.style->outline);
    EXPECT_TRUE(ssa.style->shadow);
    EXPECT_EQ(ssa.style->shadowDepth, 3);
    EXPECT_EQ(ssa.style->shadowColour, (StyleColour{255, 0, 0}));
    EXPECT_EQ(ssa.style->outlineColour, ssa.style->shadowColour);
    EXPECT_TRUE(ssa.style->italic);
    EXPECT_FALSE(ssa.style->underline);
    EXPECT_EQ(ssa.style->bottomMargin, 15);
}

TEST(StyleReading, AFaultyOrShortLineGivesNoStyle) {
    struct Case {
        const char* line;
        SubtitleFormat format;
        const char* faulty;
        bool tooFew;
    };
    // A field that cannot be read is named in faultyField. A line with fewer fields than its
    // format needs sets tooFewFields instead, as the SSA-length line read as ASS shows.
    const Case cases[] = {
        {"Style: A,Arial,20,16777215,0,0,0,0,0,0,0,100,100,0,0,1,wide,0,2,20,20,20,1",
         SubtitleFormat::Ass, "wide", false},
        {"Style: A,Arial,20,yellow,0,0,0,0,0,0,0,100,100,0,0,1,1,0,2,20,20,20,1",
         SubtitleFormat::Ass, "yellow", false},
        {"Style: A,Arial,20,16777215,65535,65535,0,0,0,1,1,0,2,20,20,20,0,1", SubtitleFormat::Ass,
         "", true},
        {"Style: A,Arial,20", SubtitleFormat::Ssa, "", true},
        {"Style:A", SubtitleFormat::Ssa, "", true},
    };
    for (const Case& c : cases) {
        const StyleReading reading = readStyleLine(c.line, c.format);
        EXPECT_FALSE(reading.style) << c.line;
        EXPECT_EQ(reading.faultyField, c.faulty) << c.line;
        EXPECT_EQ(reading.tooFewFields, c.tooFew) << c.line;
    }
}

TEST(StyleReading, WhatTheEditorsWriteReadsBackUnchanged) {
    SubtitleStyle style;
    style.font = "Liberation Serif";
    style.size = 36;
    style.primaryColour = {10, 20, 30, 0x40};
    style.outlineWidth = 4;
    style.outlineColour = {1, 2, 3};
    style.shadow = true;
    style.shadowDepth = 3;
    style.shadowColour = {1, 2, 3};
    style.italic = true;
    style.bottomMargin = 0;
    // Round trip through both formats: every field the editors set must survive writing and
    // reading, including alpha in the primary colour and a zero margin.
    for (const SubtitleFormat format : {SubtitleFormat::Ass, SubtitleFormat::Ssa}) {
        const StyleReading reading = readStyleLine(buildStyleLine(style, format), format);
        ASSERT_TRUE(reading.style);
        EXPECT_EQ(*reading.style, style);
        EXPECT_EQ(reading.name, "OMBRL");
    }
    // The default style must also round trip, so every default written by buildStyleLine falls
    // inside the reader's ranges.
    EXPECT_EQ(readStyleLine(buildStyleLine({}, SubtitleFormat::Ass), SubtitleFormat::Ass).style,
              SubtitleStyle{});
}

// Wraps style and dialogue lines in a minimal ASS layout that ends with two empty lines. The
// candidate cases vary only what goes inside it.
QStringList assLines(const QStringList& styles, const QStringList& dialogue) {
    QStringList lines{"[Script Info]", "ScriptType: v4.00+", "[V4+ Styles]",
                      "Format: Name, Fontname, Fontsize"};
    lines << styles << "[Events]" << dialogue << ""
          << "";
    return lines;
}

TEST(StyleReading, CandidatesAreTheWholeStyleLinesOfTheStylesInUse) {
    const QString tail = ",Arial,20,16777215,0,0,0,0,0,0,0,100,100,0,0,1,1,0,2,20,20,20,1";
    const QString defaultLine = "Style: Default" + tail;
    const QString default2Line = "Style: Default2" + tail;
    const QString signLine = "Style: Sign" + tail;
    const QString shortSign = "Style: Sign,Arial,20";
    const QString sayDefault = "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello";
    const QString saySign = "Dialogue: 0,0:00:03.00,0:00:04.00,Sign,,0,0,0,,Exit";
    struct Case {
        const char* what;
        QStringList lines;
        QStringList candidates;
    };
    // A Dialogue line naming Default must not match Style: Default2. Candidates follow the order
    // of first use with no repeats. Short or unused styles are dropped. A file whose only dialogue
    // sits among its last two lines, or a file of just three lines, yields nothing.
    const Case cases[] = {
        {"a prefix of another name",
         assLines({default2Line, defaultLine}, {sayDefault}),
         {defaultLine}},
        {"order of first use",
         assLines({defaultLine, signLine}, {saySign, sayDefault, saySign}),
         {signLine, defaultLine}},
        {"a short line is skipped", assLines({shortSign, signLine}, {saySign}), {signLine}},
        {"a style nobody uses", assLines({defaultLine, signLine}, {saySign}), {signLine}},
        {"no dialogue", assLines({defaultLine}, {}), {}},
        {"dialogue among the last two lines",
         QStringList{"[Script Info]", defaultLine, "x", sayDefault, ""},
         {}},
        {"three lines", QStringList{sayDefault, defaultLine, sayDefault}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(styleCandidates(c.lines, SubtitleFormat::Ass), c.candidates) << c.what;
    }
    // When the only style in use has too few fields, there is no candidate at all.
    EXPECT_EQ(styleCandidates(assLines({shortSign}, {saySign}), SubtitleFormat::Ass),
              QStringList{});
}

TEST(StyleReading, FirstDialogueTextFollowsTheNinthComma) {
    // The text is everything after the ninth comma, so commas inside the text are kept. The SSA
    // Marked= form counts the same way.
    EXPECT_EQ(firstDialogueText({"[Events]", "Dialogue: 0,0:00:01.00,0:00:02.00,A,,0,0,0,,Hi, you",
                                 "Dialogue: 0,0:00:03.00,0:00:04.00,A,,0,0,0,,Later"}),
              "Hi, you");
    EXPECT_EQ(firstDialogueText(
                  {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,A,NTP,0000,0000,0000,,{\\i1}Yes"}),
              "{\\i1}Yes");
    // A Dialogue line with fewer than nine commas gives empty text.
    EXPECT_EQ(firstDialogueText({"Dialogue: 0,a,b", "[Events]"}), "");
}

} // namespace
} // namespace ombrel
