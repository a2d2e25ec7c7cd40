/*
 * Checks end to end that a copy restyled by writeStyledCopy changes what a subtitle filter draws.
 * A generated clip is opened through three frame server scripts: plain, with the original
 * subtitles, and with the restyled copy. Frame 5 of each is compared on the luma plane. The top
 * three quarters must match the plain clip, and the bottom quarter must differ noticeably between
 * the original and the styled rendering.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/TestClips.h"
#include "subtitles/StyleLine.h"
#include "subtitles/StyledCopy.h"

#include <QString>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using avs::test::LoadedFrameServer;
using avs::test::TemporaryFolder;

constexpr int width = 352;
constexpr int height = 288;

const char* const subtitles =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
    "0,0,1,1,0,2,10,10,20,1\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,,Hello there\n"
    "\n";

// Rows [first, last) of the luma plane of a packed 4:2:0 frame.
std::vector<std::uint8_t> lumaRows(const std::vector<std::uint8_t>& frame, int first, int last) {
    // The luma plane comes first in the frame with width bytes per row, so row r starts at r *
    // width. The slice assumes no padding between rows.
    return {frame.begin() + first * width, frame.begin() + last * width};
}

TEST(StyledFrame, TheOmbrlStyleChangesTheFrameWhereTheTextIsAndNowhereElse) {
    TemporaryFolder folder;
    avs::test::makeMpeg4Avi(folder, "clip.avi", width, height, 10);
    const std::string original = folder.write("film.ass", subtitles);
    SubtitleStyle style;
    style.font = "Liberation Serif";
    style.size = 30;
    style.primaryColour = {255, 255, 0};
    style.outlineWidth = 2;
    style.bold = true;
    ASSERT_TRUE(writeStyledCopy(QString::fromStdString(original),
                                buildStyleLine(style, SubtitleFormat::Ass), "Default",
                                QString::fromStdString(folder.file("styled.ass")), width, height));

    LoadedFrameServer frameServer;
    // Each script loads the filter plugin from the program folder and opens the clip by bare name,
    // since the scripts are written beside it in the temporary folder.
    const auto script = [&](const std::string& filter) {
        return "LoadPlugin(\"" + LoadedFrameServer::programFolder() +
               "/Filters/VSFilter.dll\")\nAVISource(\"clip.avi\", audio=false)\n" + filter;
    };
    auto plain = frameServer.open(script(""), folder.file("plain.avs"));
    auto before = frameServer.open(script("TextSub(\"film.ass\")\n"), folder.file("before.avs"));
    auto after = frameServer.open(script("TextSub(\"styled.ass\")\n"), folder.file("after.avs"));
    ASSERT_TRUE(plain && before && after);
    const auto plainFrame = LoadedFrameServer::frame(*plain, 5);
    const auto beforeFrame = LoadedFrameServer::frame(*before, 5);
    const auto afterFrame = LoadedFrameServer::frame(*after, 5);

    // The text stands on the bottom quarter; above it all three pictures are the clip's own.
    const int textTop = height * 3 / 4;
    EXPECT_EQ(lumaRows(afterFrame, 0, textTop), lumaRows(plainFrame, 0, textTop));
    EXPECT_EQ(lumaRows(beforeFrame, 0, textTop), lumaRows(plainFrame, 0, textTop));
    // Guards against a vacuous pass: the original subtitles must actually show in the bottom
    // quarter.
    EXPECT_NE(lumaRows(beforeFrame, textTop, height), lumaRows(plainFrame, textTop, height));
    const auto beforeText = lumaRows(beforeFrame, textTop, height);
    const auto afterText = lumaRows(afterFrame, textTop, height);
    int differing = 0;
    for (size_t i = 0; i < beforeText.size(); ++i) {
        differing += beforeText[i] != afterText[i];
    }
    // The bottom quarter is 72 rows of 352, or 25344 luma bytes. More than 500 differing bytes
    // means the new font, size, colour and weight took effect, not just a few pixels of noise.
    EXPECT_GT(differing, 500) << "the OMBRL style was not drawn";
}

} // namespace
} // namespace ombrel
