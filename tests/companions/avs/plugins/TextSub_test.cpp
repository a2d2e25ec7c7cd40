/*
 * Runs the textsub.vdf VirtualDub plug-in on an 80-frame 320x240 RGB32 clip, reading subtitle text
 * files. Its frames are compared with FFmpeg's subtitles filter on the same file. compare()
 * requires each sampled frame to come within 40 dB of FFmpeg and to differ clearly from the same
 * frame without text. The tests cover SubRip, MicroDVD, MPL2, TMPlayer, a given character set, and
 * the messages for a clip in the wrong format or a rate that is not a number.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// The trailing comma lets the subtitles filter be appended directly to this chain.
const char* const kToRgb = "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
                           "format=bgra,";

class TextSubPlugin : public ::testing::Test {
protected:
    void SetUp() override { clip = test::makeMpeg4Avi(folder, "clip.avi", 320, 240, 80); }

    std::string script(const std::string& call) const {
        return "LoadVirtualDubPlugin(\"" + LoadedFrameServer::programFolder() +
               "/Filters/textsub.vdf\", \"TextSub\", 1)\n"
               "AVISource(\"clip.avi\", audio=false)\nConvertToRGB()\n" +
               call + "\n";
    }

    // Each call opens a new reader on a script without the call, giving frame n as it looks with
    // no text.
    std::vector<std::uint8_t> plainFrame(int n) {
        auto plain = frameServer.open(script(""), folder.file("plain.avs"));
        return LoadedFrameServer::frame(*plain, n);
    }

    // The sampled frames come within 40 dB of FFmpeg's subtitles filter reading the same file.
    void compare(const std::string& call, const std::string& ffmpegSubtitles,
                 const std::vector<int>& frames) {
        // A failed ASSERT here only leaves compare(), and the calling test goes on.
        auto reader = frameServer.open(script(call), folder.file("script.avs"));
        ASSERT_TRUE(reader);
        const auto reference =
            test::ffmpegFrames(folder, clip, kToRgb + ffmpegSubtitles, 2, 320, 240);
        ASSERT_EQ(reference.size(), 80u);
        for (int n : frames) {
            const auto got = LoadedFrameServer::frame(*reader, n);
            EXPECT_GE(test::psnr(got, reference[n], PixelFormat::Rgb32), 40.0) << call << " " << n;
            // A PSNR below 35 dB against the plain frame shows text was drawn. Without this check,
            // a frame with no text could pass when FFmpeg's frame changes little.
            EXPECT_LT(test::psnr(got, plainFrame(n), PixelFormat::Rgb32), 35.0)
                << "no text on frame " << n;
        }
    }

    TemporaryFolder folder;
    LoadedFrameServer frameServer;
    std::string clip;
};

TEST_F(TextSubPlugin, DrawsSubRipAsFfmpegsSubtitlesFilter) {
    const std::string file =
        folder.write("film.srt", "1\n00:00:00,500 --> 00:00:02,000\nCafé <b>crème</b>\n\n"
                                 "2\n00:00:02,300 --> 00:00:03,100\nÜber zwei\nZeilen\n");
    // At 25 frames a second, frame 20 is 0.8 s, inside the first cue (0.5 to 2.0 s), and frame 65
    // is 2.6 s, inside the second. The accents and the <b> tag must render as FFmpeg renders them.
    compare("textsub(\"film.srt\", 1, \"25.00000\")", "subtitles=f='" + file + "'", {20, 65});
}

TEST_F(TextSubPlugin, DrawsMicroDvdAndMpl2TextFiles) {
    // MicroDVD counts in frames: {20}{40} holds frames 20 to 40, "|" starts a second row, and the
    // {1}{1} line gives the rate. Frames 30 and 55 fall in the first and second cues.
    const std::string microDvd = folder.write(
        "film.sub", "{1}{1}25.000\n{20}{40}MicroDVD line|{y:i}second row\n{45}{60}Next\n"
                    "{62}{70}Last\n");
    compare("textsub(\"film.sub\", 1, \"25.00000\")", "subtitles=f='" + microDvd + "'", {30, 55});
    // MPL2 counts in tenths of a second, so [24][30] is 2.4 to 3.0 s, and frame 70 at 25 frames a
    // second is 2.8 s inside it.
    const std::string mpl2 =
        folder.write("film.txt", "[5][20]MPL2 line\n[24][30]Later\n[31][32]Then\n[33][34]End\n");
    compare("textsub(\"film.txt\", 1, \"25.00000\")", "subtitles=f='" + mpl2 + "'", {20, 70});
}

// FFmpeg's own probing wants several lines and reads a two-line MPL2 file as song lyrics.
TEST_F(TextSubPlugin, ReadsShortTextFilesToo) {
    // shown falls inside the file's one cue and hidden outside it. For short.srt, frame 30 is 1.2
    // s, inside 1 to 2 s, and frame 60 is 2.4 s, after it.
    const struct {
        const char* name;
        const char* content;
        int shown;
        int hidden;
    } cases[] = {
        {"short.txt", "[5][20]MPL2 line\n[24][30]Later\n", 20, 10},
        {"tmplayer.txt", "00:00:01:One line in TMPlayer form\n00:00:03:\n", 40, 10},
        {"short.srt", "1\n00:00:01,000 --> 00:00:02,000\nSubRip\n", 30, 60},
    };
    for (const auto& c : cases) {
        folder.write(c.name, c.content);
        auto reader =
            frameServer.open(script("textsub(\"" + std::string(c.name) + "\", 1, \"25.00000\")"),
                             folder.file("s.avs"));
        ASSERT_TRUE(reader) << c.name;
        EXPECT_NE(LoadedFrameServer::frame(*reader, c.shown), plainFrame(c.shown)) << c.name;
        EXPECT_EQ(LoadedFrameServer::frame(*reader, c.hidden), plainFrame(c.hidden)) << c.name;
    }
}

TEST_F(TextSubPlugin, CountsMicroDvdFramesInTheGivenRate) {
    // MicroDVD frames are counted at the rate given to textsub, not the clip's: {20}{60} at 10 a
    // second is 2 to 6 s. Clip frame 40 is 1.6 s, before the text, and frame 60 is 2.4 s, during
    // it.
    folder.write("film.sub", "{20}{60}Shown from 2 to 6 seconds at 10 frames a second\n");
    auto reader =
        frameServer.open(script("textsub(\"film.sub\", 1, \"10.00000\")"), folder.file("s.avs"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(LoadedFrameServer::frame(*reader, 40), plainFrame(40)) << "1.6 s";
    EXPECT_NE(LoadedFrameServer::frame(*reader, 60), plainFrame(60)) << "2.4 s";
}

TEST_F(TextSubPlugin, ReadsTheCharacterSetItIsGiven) {
    // "Привет" in Windows-1251.
    const std::string file =
        folder.write("ru.srt", "1\n00:00:00,100 --> 00:00:02,000\n\xCF\xF0\xE8\xE2\xE5\xF2\n");
    // The character-set number 204 passed to textsub is paired with charenc=CP1251 in the
    // reference.
    compare("textsub(\"ru.srt\", 204, \"25.00000\")", "subtitles=f='" + file + "':charenc=CP1251",
            {10});
}

TEST_F(TextSubPlugin, ReportsWhatStopsIt) {
    folder.write("film.srt", "1\n00:00:00,500 --> 00:00:02,000\nText\n");
    const std::string plugin = LoadedFrameServer::programFolder() + "/Filters/textsub.vdf";
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {"LoadVirtualDubPlugin(\"" + plugin +
             "\", \"TextSub\", 1)\nAVISource(\"clip.avi\")\ntextsub(\"film.srt\", 1, "
             "\"25.00000\")",
         "TextSub: the clip must be RGB32 (put ConvertToRGB() before it) (s.avs, line 3)"},
        {script("textsub(\"film.srt\", 1, \"fast\")"),
         "TextSub: \"fast\" is not a frame rate (s.avs, line 4)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameServer.openingError(c.script, folder.file("s.avs")), c.error);
    }
}

} // namespace
} // namespace ombrel::avs
