/*
 * Checks the VSFilter plug-in through scripts. Each test writes a subtitle file into a temporary
 * folder and runs TextSub after AVISource on a generated 352x288, 80-frame MPEG-4 clip. The served
 * frames are compared with FFmpeg's subtitles filter and with the same script run without
 * subtitles. The fixture builds the clip in SetUp, and script() puts the plug-in load and the
 * source before every script. compare() then opens both scripts through the loaded frame server
 * and samples frames. Unreadable subtitle files are checked through the error text the server
 * gives when the script fails to open.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// Two overlapping events in two styles, the second also sent to the top by an override tag, so
// sampled frames can show one line or both.
const char* const kStyledSubtitles =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 352\n"
    "PlayResY: 288\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,DejaVu Sans,28,&H0000FFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,100,100,"
    "0,0,1,2,1,2,10,10,20,1\n"
    "Style: Top,Liberation Serif,22,&H00FF8000,&H000000FF,&H00FFFFFF,&H00000000,0,1,0,0,100,100,"
    "0,0,1,1,0,8,10,10,10,1\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.50,0:00:02.00,Default,,0,0,0,,Styled {\\b0}text{\\b1} here\n"
    "Dialogue: 0,0:00:01.00,0:00:03.00,Top,,0,0,0,,{\\an8}Top line\n";

// Two SubRip cues, one with an italic tag and one of two rows, with a gap between the first cue's
// end and the second's start.
const char* const kSubRip = "1\n00:00:00,500 --> 00:00:02,000\nFirst <i>line</i>\n\n"
                            "2\n00:00:02,300 --> 00:00:03,000\nSecond line\nin two rows\n";

class VSFilterPlugin : public ::testing::Test {
protected:
    // Every test starts from a fresh clip in its own folder; the scripts name it only as clip.avi
    // and are given paths inside that same folder.
    void SetUp() override { clip = test::makeMpeg4Avi(folder, "clip.avi", 352, 288, 80); }

    std::string script(const std::string& lines) const {
        return "LoadPlugin(\"" + LoadedFrameServer::programFolder() +
               "/Filters/VSFilter.dll\")\nAVISource(\"clip.avi\", audio=false)\n" + lines;
    }

    // Each sampled frame comes within 40 dB of FFmpeg's subtitles filter, and frames that show
    // text differ from the plain ones.
    void compare(const std::string& lines, const std::string& ffmpegFilters, int format,
                 const std::vector<int>& withText, const std::vector<int>& withoutText) {
        auto reader = frameServer.open(script(lines), folder.file("script.avs"));
        // The plain script converts to RGB when format is 2, so it yields the same pixel format as
        // a reader whose lines begin with ConvertToRGB, and the two can be compared byte for byte.
        auto plain =
            frameServer.open(script(format == 2 ? "ConvertToRGB()" : ""), folder.file("plain.avs"));
        ASSERT_TRUE(reader && plain);
        // FFmpeg renders all 80 frames of the clip through the given filter chain, in the same
        // format and size the reader serves.
        const auto reference = test::ffmpegFrames(folder, clip, ffmpegFilters, format, 352, 288);
        ASSERT_EQ(reference.size(), 80u);
        const auto pixelFormat = static_cast<PixelFormat>(format);
        for (int n : withText) {
            const auto got = LoadedFrameServer::frame(*reader, n);
            EXPECT_GE(test::psnr(got, reference[n], pixelFormat), 40.0) << lines << " " << n;
            // A score under 35 dB against the plain frame proves that subtitles were actually
            // drawn on that frame.
            EXPECT_LT(test::psnr(got, LoadedFrameServer::frame(*plain, n), pixelFormat), 35.0)
                << "no text on frame " << n;
        }
        // Frames outside every event must be exactly the plain frames, not just close to them.
        for (int n : withoutText) {
            EXPECT_EQ(LoadedFrameServer::frame(*reader, n), LoadedFrameServer::frame(*plain, n))
                << lines << " " << n;
        }
    }

    TemporaryFolder folder;
    LoadedFrameServer frameServer;
    std::string clip;
};

TEST_F(VSFilterPlugin, DrawsStyledSubtitlesAsFfmpegsSubtitlesFilterOnYuv) {
    const std::string subtitles = folder.write("film.ass", kStyledSubtitles);
    // Format 1 compares in YUV 4:2:0; frames 5 and 78 are expected to carry no text.
    compare("TextSub(\"film.ass\")\n", "subtitles=f='" + subtitles + "'", 1, {20, 40, 60}, {5, 78});
}

TEST_F(VSFilterPlugin, DrawsSubRipOnRgbAfterConvertToRgb) {
    const std::string subtitles = folder.write("film.SRT", kSubRip);
    // TextSub runs after ConvertToRGB, so FFmpeg is told to convert the same way first, with full
    // chroma interpolation and accurate rounding, and to output BGRA to match format 2.
    compare("ConvertToRGB()\nTextSub(\"film.SRT\")\n",
            "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,format=bgra,"
            "subtitles=f='" +
                subtitles + "'",
            2, {13, 49, 60}, {0, 52, 79});
}

TEST_F(VSFilterPlugin, ReportsSubtitlesItCannotRead) {
    folder.write("noise.txt", "just some words\nwith no timing at all\n");
    const struct {
        const char* lines;
        std::string error;
    } cases[] = {
        {"TextSub(\"none.ass\")", "TextSub: the subtitles \"" + folder.file("none.ass") +
                                      "\" cannot be read (s.avs, line 3)"},
        {"TextSub(\"noise.txt\")", "TextSub: the subtitles \"" + folder.file("noise.txt") +
                                       "\" cannot be read: they are in no subtitle format known "
                                       "here (s.avs, line 3)"},
    };
    for (const auto& c : cases) {
        // openingError returns an empty string when the script opens, so a script that wrongly
        // succeeds also fails this comparison.
        EXPECT_EQ(frameServer.openingError(script(c.lines), folder.file("s.avs")), c.error);
    }
}

} // namespace
} // namespace ombrel::avs
