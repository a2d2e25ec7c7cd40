/*
 * Checks Crop against FFmpeg's crop filter, requiring identical frames, and checks the crops it
 * refuses along with the exact messages. It also confirms that RGB32 clips accept odd crop values.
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

// A negative third or fourth argument counts in from the right or bottom edge. Crop(8, 16, -24,
// -32) keeps 176-8-24 = 144 by 144-16-32 = 96, while positive values such as 100, 40 give the size
// itself. "-0" runs to the edge, so left 174 leaves 176-174 = 2 columns.
TEST(Crop, CutsExactlyWhatFfmpegsCropCuts) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 12);
    LoadedFrameServer frameServer;
    const test::FfmpegReference cases[] = {
        {"Crop(8, 16, -24, -32)", "crop=144:96:8:16", 1, 144, 96},
        {"Crop(0, 2, 100, 40)", "crop=100:40:0:2", 1, 100, 40},
        {"Crop(174, 142, -0, -0)", "crop=2:2:174:142", 1, 2, 2},
    };
    for (const auto& c : cases) {
        test::expectFramesLikeFfmpeg(frameServer, folder, clip, c,
                                     std::numeric_limits<double>::infinity());
    }
}

// The cases cover a width past the edge (65 > 64), a negative width (64-40-30 = -6), a negative
// left edge, an odd crop on YV12, and a size above 16384, which gets its own message instead of
// the fit message.
TEST(Crop, RefusesCropsThePictureCannotTake) {
    LoadedFrameServer frameServer;
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"BlankClip(width=64, height=48)\nCrop(0, 0, 65, 48)",
         "Crop: the crop does not fit in the 64x48 picture (a.avs, line 2)"},
        {"BlankClip(width=64, height=48)\nCrop(40, 0, -30, 0)",
         "Crop: the crop does not fit in the 64x48 picture (a.avs, line 2)"},
        {"BlankClip(width=64, height=48)\nCrop(-2, 0, 8, 8)",
         "Crop: the crop does not fit in the 64x48 picture (a.avs, line 2)"},
        {"BlankClip(width=64, height=48, pixel_type=\"YV12\")\nCrop(1, 0, 8, 8)",
         "Crop: a YUV 4:2:0 picture can only be cropped by even numbers (a.avs, line 2)"},
        {"BlankClip(width=64, height=48)\nCrop(0, 0, 8, 99999999)",
         "Crop: 99999999 is beyond any picture size (at most 16384) (a.avs, line 2)"},
    };
    for (const auto& c : cases) {
        // The script path "/scripts/a.avs" appears in the message as just "a.avs".
        EXPECT_EQ(frameServer.openingError(c.script, "/scripts/a.avs"), c.error) << c.script;
    }
    // RGB32 pictures can be cropped by odd numbers.
    auto odd = frameServer.open("BlankClip(width=64, height=48)\nCrop(1, 3, -5, -7)", "/a.avs");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->videoInfo().width, 58);
    EXPECT_EQ(odd->videoInfo().height, 38);
}

} // namespace
} // namespace ombrel::avs
