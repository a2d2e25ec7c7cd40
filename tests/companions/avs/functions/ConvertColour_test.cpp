/*
 * Checks ConvertToRGB and ConvertToYV12 against FFmpeg's scale filter, setting scale's matrix and
 * range options to match each script argument. Frames must come within 40 dB of FFmpeg's. The
 * second test also shows that repeating a conversion into the format a clip already has leaves it
 * unchanged, and it checks the matrix names and odd sizes that are refused.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// The default script maps to scale with no matrix option, "Rec709" to in_color_matrix=bt709 and
// "PC.601" to in_range=full. Both ConvertToRGB and ConvertToRGB32 must give Rgb32.
TEST(ConvertToRGB, MatchesFfmpegsConversionForEachMatrix) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 4);
    LoadedFrameServer frameServer;
    const struct {
        const char* script;
        const char* ffmpegFilters;
    } cases[] = {
        {"ConvertToRGB()", "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
                           "format=bgra"},
        {"ConvertToRGB32(matrix=\"Rec709\")",
         "scale=in_color_matrix=bt709:flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
         "format=bgra"},
        {"ConvertToRGB(\"PC.601\")",
         "scale=in_range=full:flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
         "format=bgra"},
    };
    for (const auto& c : cases) {
        auto reader = frameServer.open("AVISource(\"clip.avi\")\n" + std::string(c.script),
                                       folder.file("script.avs"));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->videoInfo().pixelFormat, PixelFormat::Rgb32);
        const auto reference = test::ffmpegFrames(folder, clip, c.ffmpegFilters, 2, 176, 144);
        // The counts must agree before reference[n] is indexed by the reader's frame numbers.
        ASSERT_EQ(static_cast<int>(reference.size()), reader->videoInfo().frameCount);
        for (int n = 0; n < reader->videoInfo().frameCount; ++n) {
            // Conversions are compared by PSNR rather than equality, because the two
            // implementations round differently.
            EXPECT_GE(
                test::psnr(LoadedFrameServer::frame(*reader, n), reference[n], PixelFormat::Rgb32),
                40.0)
                << c.script << ", frame " << n;
        }
    }
}

TEST(ConvertToYV12, MatchesFfmpegsConversionBackAndPassesItsOwnFormatUnchanged) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 2);
    LoadedFrameServer frameServer;
    // Each second conversion gets a clip already in its format, so the reference needs only one
    // step to bgra and one back to yuv420p.
    auto roundTrip = frameServer.open(
        "AVISource(\"clip.avi\")\nConvertToRGB()\nConvertToRGB()\nConvertToYV12()\nConvertToYV12()",
        folder.file("b.avs"));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(roundTrip->videoInfo().pixelFormat, PixelFormat::Yuv420p);
    const auto reference = test::ffmpegFrames(
        folder, clip,
        "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,format=bgra,"
        "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,format=yuv420p",
        1, 176, 144);
    ASSERT_EQ(reference.size(), 2u);
    // Only frame 1 is compared, after the round trip through RGB.
    EXPECT_GE(test::psnr(LoadedFrameServer::frame(*roundTrip, 1), reference[1]), 40.0);
    EXPECT_EQ(frameServer.openingError("BlankClip()\nConvertToRGB(matrix=\"Rec2020\")", "/a.avs"),
              "ConvertToRGB: the matrix must be \"Rec601\", \"Rec709\", \"PC.601\" or \"PC.709\" "
              "(a.avs, line 2)");
    // ConvertToYV12 refuses a width of 63 because 4:2:0 needs even sizes.
    EXPECT_EQ(frameServer.openingError("BlankClip(width=63)\nConvertToYV12()", "/a.avs"),
              "ConvertToYV12: a YUV 4:2:0 picture needs an even width and height (a.avs, line 2)");
}

} // namespace
} // namespace ombrel::avs
