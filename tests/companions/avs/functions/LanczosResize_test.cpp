/*
 * Checks LanczosResize against FFmpeg's lanczos scaler on a 352x288 clip, requiring 40 dB, after
 * Crop and after ConvertToRGB too. It also checks that resizing to the same size changes nothing
 * and which sizes and taps values are refused.
 */
#include "companions/avs/support/FfmpegReference.h"
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// FFmpeg's lanczos scaler (three lobes by default, pixel centres aligned) is the independent
// reference; the resize must come within 40 dB of it on a moving, colourful picture.
TEST(LanczosResize, MatchesFfmpegsLanczosScaler) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 352, 288, 6);
    LoadedFrameServer frameServer;
    // Crop(8, 16, -8, -16) on 352x288 leaves 336x256, the same as crop=336:256:8:16 in the
    // reference. In the RGB case the scaler gets the same accurate_rnd and full chroma flags as
    // the conversion before it.
    const test::FfmpegReference cases[] = {
        {"LanczosResize(176,144)", "scale=176:144:flags=lanczos", 1, 176, 144},
        {"LanczosResize(640,480)", "scale=640:480:flags=lanczos", 1, 640, 480},
        {"LanczosResize(272, 110)", "scale=272:110:flags=lanczos", 1, 272, 110},
        {"Crop(8, 16, -8, -16)\nLanczosResize(320,240)",
         "crop=336:256:8:16,scale=320:240:flags=lanczos", 1, 320, 240},
        {"ConvertToRGB()\nLanczosResize(200, 150)",
         "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,format=bgra,"
         "scale=200:150:flags=lanczos+accurate_rnd+full_chroma_int+full_chroma_inp",
         2, 200, 150},
    };
    for (const auto& c : cases) {
        test::expectFramesLikeFfmpeg(frameServer, folder, clip, c, 40.0);
    }
}

// Resizing 176x144 to 176x144 must give frame 1 byte for byte as the unresized source does.
TEST(LanczosResize, LeavesAPictureOfTheSameSizeUnchanged) {
    LoadedFrameServer frameServer;
    TemporaryFolder folder;
    test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 2);
    auto plain = frameServer.open("AVISource(\"clip.avi\")", folder.file("a.avs"));
    auto resized =
        frameServer.open("AVISource(\"clip.avi\")\nLanczosResize(176, 144)", folder.file("b.avs"));
    ASSERT_TRUE(plain && resized);
    EXPECT_EQ(LoadedFrameServer::frame(*plain, 1), LoadedFrameServer::frame(*resized, 1));
}

// 641 is odd for YV12, 0 is not a size, taps 0 is outside 1 to 100, and 64 taps are refused for
// the 80x40 to 66x48 resize.
TEST(LanczosResize, RefusesSizesThePictureCannotTake) {
    LoadedFrameServer frameServer;
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"BlankClip(pixel_type=\"YV12\")\nLanczosResize(641, 480)",
         "LanczosResize: a YUV 4:2:0 picture needs an even width and height, not 641x480 (a.avs, "
         "line 2)"},
        {"BlankClip()\nLanczosResize(0, 480)",
         "LanczosResize: the picture would be 0x480, which is not a picture size (a.avs, line 2)"},
        {"BlankClip()\nLanczosResize(64, 48, taps=0)", "LanczosResize: taps must be 1 to 100 "
                                                       "(a.avs, line 2)"},
        {"BlankClip(width=80, height=40)\nLanczosResize(66, 48, taps=64)",
         "LanczosResize: 80x40 cannot be resized to 66x48 with 64 taps (a.avs, line 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameServer.openingError(c.script, "/a.avs"), c.error) << c.script;
    }
}

} // namespace
} // namespace ombrel::avs
