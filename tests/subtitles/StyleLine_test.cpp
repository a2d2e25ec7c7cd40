/*
 * Checks the style line built from a SubtitleStyle for both ASS and SSA, and the helpers that take
 * the style name out of Style and Dialogue lines. The first two tests fix the comma-separated
 * layout: 23 fields for ASS and 18 for SSA, with each setting at a fixed index. The last test
 * covers name extraction, including an empty name and the flag that says whether a dialogue name
 * came back whole.
 */
#include "subtitles/StyleLine.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(StyleLine, DefaultStylesReadFieldByField) {
    // A default SubtitleStyle must give exactly this line, so any change to a default value or to
    // the field order fails here first.
    EXPECT_EQ(
        buildStyleLine({}, SubtitleFormat::Ass),
        "Style: OMBRL,Tahoma,22,16777215,65535,0,0,0,0,0,0,100,100,0,0.00,1,1,0,2,20,20,20,1");
    EXPECT_EQ(buildStyleLine({}, SubtitleFormat::Ssa),
              "Style: OMBRL,Tahoma,22,16777215,65535,65535,0,0,0,1,1,0,2,20,20,20,0,1");
}

TEST(StyleLine, PutsEveryChoiceInItsField) {
    SubtitleStyle style;
    style.font = "DejaVu Sans";
    style.size = 30;
    style.primaryColour = {255, 255, 0}; // yellow: red and green
    style.outline = false;
    style.outlineWidth = 3;
    style.outlineColour = {0, 0, 255};
    style.shadow = true;
    style.shadowDepth = 4;
    style.shadowColour = {1, 2, 3};
    style.bold = true;
    style.underline = true;
    style.bottomMargin = 150;

    const QStringList ass = buildStyleLine(style, SubtitleFormat::Ass).split(u',');
    ASSERT_EQ(ass.size(), 23);
    EXPECT_EQ(ass[0], "Style: OMBRL");
    EXPECT_EQ(ass[1], "DejaVu Sans");
    EXPECT_EQ(ass[2], "30");
    // Yellow {255, 255, 0} packs to 255 | 255 << 8 = 65535.
    EXPECT_EQ(ass[3], "65535");
    EXPECT_EQ(ass[5], QString::number(255 << 16)); // outline colour: blue in the third byte
    // Channels pack red in the low byte, green in the next and blue in the third, so {1, 2, 3}
    // gives 1 + 2*256 + 3*65536.
    EXPECT_EQ(ass[6], QString::number(1 | 2 << 8 | 3 << 16));
    EXPECT_EQ(ass[7], "-1");   // bold
    EXPECT_EQ(ass[8], "0");    // italic
    EXPECT_EQ(ass[9], "-1");   // underline
    EXPECT_EQ(ass[16], "0");   // outline off: no width
    EXPECT_EQ(ass[17], "4");   // shadow depth
    EXPECT_EQ(ass[21], "150"); // bottom margin

    const QStringList ssa = buildStyleLine(style, SubtitleFormat::Ssa).split(u',');
    ASSERT_EQ(ssa.size(), 18);
    EXPECT_EQ(ssa[6], QString::number(1 | 2 << 8 | 3 << 16)); // the shared colour
    EXPECT_EQ(ssa[7], "-1");
    EXPECT_EQ(ssa[9], "1"); // BorderStyle; SSA has no underline
    // In SSA the Outline field sits at index 10 and is 0 with outline off; index 11 holds the
    // shadow depth.
    EXPECT_EQ(ssa[10], "0");
    EXPECT_EQ(ssa[11], "4");
    EXPECT_EQ(ssa[15], "150");
}

TEST(StyleLine, FindsNamesOfStyleAndDialogueLines) {
    EXPECT_EQ(styleLineName("Style: Default,Arial,20"), "Default");
    EXPECT_EQ(styleLineName("Style: Sign Text,Arial,20"), "Sign Text");
    EXPECT_EQ(styleLineName("Style:,Arial"), "");

    bool whole = false;
    EXPECT_EQ(dialogueStyleName("Dialogue: 0,0:00:01.00,0:00:02.00,Sign,,0,0,0,,Hi", &whole),
              "Sign");
    EXPECT_TRUE(whole);
    // A Dialogue line cut off before its style field gives an empty name and sets whole to false.
    EXPECT_EQ(dialogueStyleName("Dialogue: 0,0:00:01.00", &whole), "");
    EXPECT_FALSE(whole);
    // A 40-character name comes back cut to 30 characters with whole false, so a caller can tell a
    // shortened name from a complete one.
    const QString longName(40, u'x');
    EXPECT_EQ(dialogueStyleName("Dialogue: 0,a,b," + longName + ",,text", &whole),
              QString(30, u'x'));
    EXPECT_FALSE(whole);
}

} // namespace
} // namespace ombrel
