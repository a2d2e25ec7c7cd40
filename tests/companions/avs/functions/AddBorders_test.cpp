/*
 * Checks AddBorders against FFmpeg's pad filter on a generated MPEG-4 AVI. It also checks how an
 * odd band is placed in 4:2:0 and which borders are refused. Each case is a FfmpegReference of
 * script, FFmpeg filter graph, a third number, width and height, passed to expectFramesLikeFfmpeg
 * together with the lowest PSNR it accepts. The third number is 1 for the YUV cases and 2 where
 * ConvertToRGB runs first.
 */
#include "companions/avs/support/FfmpegReference.h"
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>
#include <limits>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// pad takes output width:height:x:y:colour, so AddBorders(8, 2, 16, 4) on 176x144 becomes 176+8+16
// = 200 by 144+2+4 = 150 with the picture at 8,2, and AddBorders(0,64,0,64) becomes 176x272 at
// 0,64.
TEST(AddBorders, AddsExactlyWhatFfmpegsPadAdds) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 10);
    LoadedFrameServer frameServer;
    const test::FfmpegReference cases[] = {
        {"AddBorders(0,64,0,64)", "pad=176:272:0:64:black", 1, 176, 272},
        {"AddBorders(8, 2, 16, 4)", "pad=200:150:8:2:black", 1, 200, 150},
        {"AddBorders(8, 2, 16, 4, $FF8000)", "pad=200:150:8:2:0xFF8000", 1, 200, 150},
    };
    // An infinite PSNR threshold can only be met by identical frames, so the YUV bands must match
    // pad byte for byte.
    for (const auto& c : cases) {
        test::expectFramesLikeFfmpeg(frameServer, folder, clip, c,
                                     std::numeric_limits<double>::infinity());
    }
    // ConvertToRGB's pixels come within a level or two of libswscale's (above 60 dB), and a band
    // one pixel off or of the wrong colour costs far more than that.
    test::expectFramesLikeFfmpeg(
        frameServer, folder, clip,
        {"ConvertToRGB()\nAddBorders(3, 5, 1, 2)",
         "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,format=bgra,"
         "pad=180:151:3:5:black",
         2, 180, 151},
        60.0);
}

// 4:2:0 keeps one colour sample for two rows: an odd top band moves its odd row to the bottom.
TEST(AddBorders, MovesAnOddBandsLastRowToTheOtherSideIn420) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 2);
    LoadedFrameServer frameServer;
    // The script asks for 65 rows above and below, but the reference pads 64 on top, leaving
    // 274-144-64 = 66 rows below: the odd top row has moved to the bottom band.
    auto reader = frameServer.open("AVISource(\"clip.avi\")\nAddBorders(0,65,0,65)",
                                   folder.file("script.avs"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->videoInfo().height, 274);
    const auto reference = test::ffmpegFrames(folder, clip, "pad=176:274:0:64:black", 1, 176, 274);
    ASSERT_FALSE(reference.empty());
    // The whole frame 0 must be identical to FFmpeg's, bands and picture alike.
    EXPECT_EQ(LoadedFrameServer::frame(*reader, 0), reference[0]);
}

// openingError gives the message of a script that fails to open, naming only the file name and the
// line of the failing call. The 640x483 in the second case is BlankClip's 640x480 plus 1 and 2
// rows, and 16400 is above the 16384 that Crop's message names as the largest size.
TEST(AddBorders, RefusesBordersThePictureCannotTake) {
    LoadedFrameServer frameServer;
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"BlankClip()\nAddBorders(0, -2, 0, 2)",
         "AddBorders: a border cannot be negative (a.avs, line 2)"},
        {"BlankClip(pixel_type=\"YV12\")\nAddBorders(0, 1, 0, 2)",
         "AddBorders: a YUV 4:2:0 picture needs an even width and height, not 640x483 "
         "(a.avs, line 2)"},
        {"BlankClip(width=16000)\nAddBorders(0, 0, 400, 0)",
         "AddBorders: the picture would be 16400x480, which is not a picture size (a.avs, line "
         "2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameServer.openingError(c.script, "/a.avs"), c.error) << c.script;
    }
}

} // namespace
} // namespace ombrel::avs
