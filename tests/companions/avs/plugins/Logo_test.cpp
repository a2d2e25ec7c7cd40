/*
 * Runs the Logo.vdf VirtualDub plug-in through a script and compares its frames with FFmpeg's
 * overlay filter given the same bitmap, position and opacity. The frames must come within 40 dB.
 * The fixture makes a 30-frame clip and a 48x32 24-bit bitmap. script() wraps a call in the lines
 * that load the plug-in and convert to RGB32, and overlaid() builds the FFmpeg reference. The last
 * test checks the exact message for each file, argument and plug-in the script cannot use.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// This is the same conversion the script does with ConvertToRGB(). There is no trailing comma,
// because overlaid() follows it with a stream label.
const char* const kToRgb = "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
                           "format=bgra";

class LogoPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 30);
        logo = folder.file("logo.bmp");
        ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "smptebars=size=48x32", "-frames:v", "1",
                                  "-pix_fmt", "bgr24", logo}));
    }

    std::string script(const std::string& call) const {
        return "LoadVirtualDubPlugin(\"" + LoadedFrameServer::programFolder() +
               "/Filters/Logo.vdf\", \"logo\", 1)\n"
               "AVISource(\"clip.avi\", audio=false)\nConvertToRGB()\n" +
               call + "\n";
    }

    // Frames of the clip with the logo laid over by FFmpeg's overlay at opacity `alpha`.
    std::vector<std::vector<std::uint8_t>> overlaid(int x, int y, double alpha) {
        // The file name is fixed, so each call overwrites the previous reference.
        const std::string raw = folder.file("overlay.raw");
        // The logo is turned to bgra and colorchannelmixer scales its alpha by `alpha`. overlay
        // then lays it over the converted clip at x,y, and the result goes back to bgra to match
        // Rgb32.
        const std::string graph =
            std::string("[0:v]") + kToRgb +
            "[b];[1:v]format=bgra,colorchannelmixer=aa=" + std::to_string(alpha) +
            "[l];[b][l]overlay=" + std::to_string(x) + ":" + std::to_string(y) +
            ":format=rgb,format=bgra";
        // "-loop 1" repeats the one-picture bitmap for every frame. EXPECT_TRUE is used instead of
        // ASSERT_TRUE, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(test::ffmpeg({"-i", clip, "-loop", "1", "-i", logo, "-filter_complex", graph,
                                  "-frames:v", "30", "-f", "rawvideo", raw}));
        return test::readRawFrames(raw, PixelFormat::Rgb32, 176, 144);
    }

    TemporaryFolder folder;
    LoadedFrameServer frameServer;
    std::string clip;
    std::string logo;
};

TEST_F(LogoPlugin, BlendsTheBitmapAsFfmpegsOverlayDoes) {
    auto reader = frameServer.open(script("logo(20,30,125,0,0,0,225,0,\"logo.bmp\",0,0,250,0,0,"
                                          "250,0)"),
                                   folder.file("script.avs"));
    ASSERT_TRUE(reader);
    // Alpha 125 with no fades is the 125/255 opacity that LogoTiming's noFades case gives for
    // every frame, here 0 to 250.
    const auto reference = overlaid(20, 30, 125.0 / 255);
    ASSERT_EQ(reference.size(), 30u);
    for (int n : {0, 17, 29}) {
        EXPECT_GE(
            test::psnr(LoadedFrameServer::frame(*reader, n), reference[n], PixelFormat::Rgb32),
            40.0)
            << n;
    }
}

TEST_F(LogoPlugin, FadesInAndOutAndIsInvisibleOutsideItsFrames) {
    // The logo starts at frame 5 with a fade-in of 4 and ends at 25 with a fade-out of 8. So frame
    // 7 is (7-5)/4 = 0.5, frame 21 is (25-21)/8 = 0.5, and frame 23 is 2/8 = 0.25.
    auto reader = frameServer.open(script("logo(0,0,255,0,0,0,225,0,\"logo.bmp\",0,5,20,0,4,25,"
                                          "8)"),
                                   folder.file("script.avs"));
    auto plain = frameServer.open(script(""), folder.file("plain.avs"));
    ASSERT_TRUE(reader && plain);
    // Frames before the start and the start frame (0, 4, 5), the end frame and those after it (25,
    // 26, 29) must be identical to the clip without the logo.
    for (int n : {0, 4, 5, 25, 26, 29}) {
        EXPECT_EQ(LoadedFrameServer::frame(*reader, n), LoadedFrameServer::frame(*plain, n)) << n;
    }
    const struct {
        int frame;
        double alpha;
    } fades[] = {{7, 0.5}, {9, 1.0}, {17, 1.0}, {21, 0.5}, {23, 0.25}};
    for (const auto& fade : fades) {
        const auto reference = overlaid(0, 0, fade.alpha);
        ASSERT_EQ(reference.size(), 30u);
        EXPECT_GE(test::psnr(LoadedFrameServer::frame(*reader, fade.frame), reference[fade.frame],
                             PixelFormat::Rgb32),
                  40.0)
            << fade.frame;
    }
}

TEST_F(LogoPlugin, ClipsALogoThatDoesNotFitAtTheEdges) {
    // At 150,130 the 48x32 logo runs 150+48-176 = 22 columns and 130+32-144 = 18 rows past the
    // picture. Both sides must cut it off the same way.
    auto reader = frameServer.open(script("logo(150,130,255,0,0,0,225,0,\"logo.bmp\",0,0,250,0,"
                                          "0,250,0)"),
                                   folder.file("script.avs"));
    ASSERT_TRUE(reader);
    const auto reference = overlaid(150, 130, 1.0);
    ASSERT_EQ(reference.size(), 30u);
    EXPECT_GE(test::psnr(LoadedFrameServer::frame(*reader, 3), reference[3], PixelFormat::Rgb32),
              40.0);
}

TEST_F(LogoPlugin, ReportsWhatStopsItNamingTheFile) {
    const std::string plugin = LoadedFrameServer::programFolder() + "/Filters/Logo.vdf";
    const std::string deep = folder.file("deep.bmp");
    ASSERT_TRUE(test::ffmpeg(
        {"-f", "lavfi", "-i", "smptebars=size=8x8", "-frames:v", "1", "-pix_fmt", "bgra", deep}));
    // The file holds 4096 bytes of 'x', so loading it fails, and the loader's "invalid ELF header"
    // text is carried into the message.
    const std::string notPlugin = folder.write("fake.vdf", std::string(4096, 'x'));
    const std::string otherLibrary = LoadedFrameServer::programFolder() + "/libombrel-avs.so";
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {script("logo(0,0,255,0,0,0,225,0,\"missing.bmp\",0,0,9,0,0,9,0)"),
         "logo: the bitmap \"" + folder.file("missing.bmp") + "\" cannot be read (s.avs, line 4)"},
        {script("logo(0,0,255,0,0,0,225,0,\"deep.bmp\",0,0,9,0,0,9,0)"),
         "logo: \"" + deep + "\" is not a 24-bit bitmap: it has 32 bits per pixel (s.avs, line 4)"},
        {"LoadVirtualDubPlugin(\"" + plugin +
             "\", \"logo\", 1)\nAVISource(\"clip.avi\")\nlogo(0,0,255,0,0,0,225,0,\"logo.bmp\",0,"
             "0,9,0,0,9,0)",
         "logo: the clip must be RGB32 (put ConvertToRGB() before it) (s.avs, line 3)"},
        {script("logo(0,0,255,0,0,0,225,0,\"logo.bmp\",0,0,9,0,0,9)"),
         "Script error: invalid arguments to function \"logo\": the argument \"fade_out\" is "
         "missing (s.avs, line 4)"},
        {"LoadVirtualDubPlugin(\"Filters/Logo.vdf\", \"logo\", 1)",
         "LoadVirtualDubPlugin: the plug-in file \"" + folder.file("Filters/Logo.vdf") +
             "\" does not exist (s.avs, line 1)"},
        {"LoadVirtualDubPlugin(\"fake.vdf\", \"logo\", 1)",
         "LoadVirtualDubPlugin: the plug-in \"" + notPlugin + "\" cannot be loaded: " + notPlugin +
             ": invalid ELF header (s.avs, line 1)"},
        {"LoadPlugin(\"" + otherLibrary + "\")",
         "LoadPlugin: \"" + otherLibrary +
             "\" is not a plug-in of this frame server (s.avs, line 1)"},
        {"LoadVirtualDubPlugin(\"" + plugin + "\", \"two words\", 1)",
         "LoadVirtualDubPlugin: \"two words\" cannot be the name of a function (s.avs, line 1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameServer.openingError(c.script, folder.file("s.avs")), c.error) << c.script;
    }
}

} // namespace
} // namespace ombrel::avs
