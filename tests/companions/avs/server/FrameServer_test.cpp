/*
 * Checks the loaded frame server end to end. Frames must not depend on the order they are fetched
 * in, and an encoding chain must match FFmpeg. Frames must arrive in any requested format, script
 * files must open or name why they cannot, and two clips must serve from two threads at once. Most
 * tests generate an MPEG-4 AVI in a temporary folder and open kEncodingChain on it through
 * LoadedFrameServer. Some tests call the server's openScript on a script file directly to see its
 * error text.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

// On a 352x288 clip this crops to 336x256, resizes to 320x240 and pads 40 rows above and below,
// giving 320x320; the FFmpeg chain used below spells out the same steps.
const char* const kEncodingChain = "AVISource(\"clip.avi\", audio=false)\n"
                                   "Crop(8, 16, -8, -16)\n"
                                   "LanczosResize(320,240)\n"
                                   "AddBorders(0,40,0,40)\n";

// Frame n fetched after any other frame is the frame n that reading in order gives.
TEST(FrameServer, ServesTheSameFrameWhateverWasFetchedBefore) {
    TemporaryFolder folder;
    test::makeMpeg4Avi(folder, "clip.avi", 352, 288, 90, "25", 25);
    const std::string script = folder.write("script.avs", kEncodingChain);
    LoadedFrameServer frameServer;
    std::string error;
    auto inOrder = frameServer.server().openScript(script, error);
    ASSERT_TRUE(inOrder) << error;
    // Reading every frame in order first gives the reference that each fetch after a jump must
    // equal.
    std::vector<std::vector<std::uint8_t>> frames;
    for (int n = 0; n < inOrder->videoInfo().frameCount; ++n) {
        frames.push_back(LoadedFrameServer::frame(*inOrder, n));
    }
    auto jumping = frameServer.server().openScript(script, error);
    ASSERT_TRUE(jumping) << error;
    // The fixed seed makes the 40 pairs of fetches the same on every run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyFrame(0, static_cast<int>(frames.size()) - 1);
    for (int i = 0; i < 40; ++i) {
        const int before = anyFrame(random);
        const int n = anyFrame(random);
        // Fetching another frame first means n is always read right after a jump.
        LoadedFrameServer::frame(*jumping, before);
        ASSERT_EQ(LoadedFrameServer::frame(*jumping, n), frames[n]) << n << " after " << before;
    }
}

TEST(FrameServer, MatchesFfmpegRunningTheWholeEncodingChain) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 352, 288, 8);
    LoadedFrameServer frameServer;
    auto reader = frameServer.open(kEncodingChain, folder.file("script.avs"));
    ASSERT_TRUE(reader);
    const auto reference = test::ffmpegFrames(
        folder, clip, "crop=336:256:8:16,scale=320:240:flags=lanczos,pad=320:320:0:40:black", 1,
        320, 320);
    ASSERT_EQ(static_cast<int>(reference.size()), reader->videoInfo().frameCount);
    for (int n = 0; n < reader->videoInfo().frameCount; ++n) {
        EXPECT_GE(test::psnr(LoadedFrameServer::frame(*reader, n), reference[n]), 40.0) << n;
    }
}

// The AVI file interface delivers 24-bit DIB pixels: bottom row first, rows padded to 4 bytes.
TEST(FrameServer, DeliversEveryFormatAReaderAsksFor) {
    LoadedFrameServer frameServer;
    auto reader = frameServer.open("BlankClip(width=6, height=4, color=$102030, length=3)\n"
                                   "AddBorders(0, 0, 0, 1, color=$FFFFFF)",
                                   "/a.avs");
    ASSERT_TRUE(reader);
    FrameView view;
    std::string error;
    ASSERT_TRUE(reader->getFrame(0, PixelFormat::Bgr24BottomUp, view, error)) << error;
    // Each row holds 6 pixels of 3 bytes, 18 bytes, padded to 20; the height is the 4 picture rows
    // plus the 1-row border.
    EXPECT_EQ(view.strides[0], 20);
    EXPECT_EQ(view.height, 5);
    // The bottom row (white) comes first, then the picture's colour from its bottom up.
    EXPECT_EQ(view.planes[0][0], 0xFF);
    // Offset 20 starts the next row up, and $102030 comes out in blue, green, red order as 30, 20,
    // 10.
    EXPECT_EQ(view.planes[0][20], 0x30);
    EXPECT_EQ(view.planes[0][21], 0x20);
    EXPECT_EQ(view.planes[0][22], 0x10);
    EXPECT_EQ(view.planes[0][18], 0) << "row padding";

    ASSERT_TRUE(reader->getFrame(2, PixelFormat::Yuv420p, view, error)) << error;
    EXPECT_EQ(view.format, PixelFormat::Yuv420p);
    // By this formula the luma of $102030 is 16 + ((1056 + 4128 + 1200 + 128) >> 8) = 16 + 25 =
    // 41.
    EXPECT_EQ(view.planes[0][0], 16 + ((66 * 0x10 + 129 * 0x20 + 25 * 0x30 + 128) >> 8));

    // Frame -5 must still be served, in the clip's own format, which for this script is RGB32.
    ASSERT_TRUE(reader->getFrame(-5, PixelFormat::Native, view, error)) << error;
    EXPECT_EQ(view.format, PixelFormat::Rgb32);
    // The clip has 3 frames, so frame 99 must still be served.
    ASSERT_TRUE(reader->getFrame(99, PixelFormat::Native, view, error)) << "clamped to the last";
}

TEST(FrameServer, OpensScriptFilesAndNamesThoseItCannotRead) {
    TemporaryFolder folder;
    LoadedFrameServer frameServer;
    std::string error;
    // The script starts with the bytes of withMark and ends its line with CR LF, and must still
    // open at width 32.
    const std::string withMark = folder.write("mark.avs", "\xEF\xBB\xBF"
                                                          "BlankClip(width=32, height=16)\r\n");
    auto clip = frameServer.server().openScript(withMark, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->videoInfo().width, 32);

    EXPECT_FALSE(frameServer.server().openScript(folder.file("none.avs"), error));
    // A missing file is reported with the script path and the system's reason text.
    EXPECT_EQ(error, "The script \"" + folder.file("none.avs") +
                         "\" cannot be read: No such file or directory");
    const std::string bad = folder.write("script.avs", "BlankClip()\n\nFoo(3)\n");
    EXPECT_FALSE(frameServer.server().openScript(bad, error));
    // Errors from running a script file name only its file name and the line.
    EXPECT_EQ(error, "Script error: there is no function named \"Foo\" (script.avs, line 3)");
    EXPECT_NE(frameServer.server().version().find("Ombrel frame server"), std::string::npos);
}

TEST(FrameServer, ServesClipsOnDifferentThreadsAtOnce) {
    TemporaryFolder folder;
    test::makeMpeg4Avi(folder, "clip.avi", 352, 288, 30);
    LoadedFrameServer frameServer;
    auto first = frameServer.open(kEncodingChain, folder.file("script.avs"));
    auto second = frameServer.open(kEncodingChain, folder.file("script.avs"));
    ASSERT_TRUE(first && second);
    std::vector<std::vector<std::uint8_t>> a;
    std::vector<std::vector<std::uint8_t>> b;
    std::thread forward([&] {
        for (int n = 0; n < 30; ++n) {
            a.push_back(LoadedFrameServer::frame(*first, n));
        }
    });
    std::thread backward([&] {
        for (int n = 29; n >= 0; --n) {
            // Inserting at the front keeps b in frame order although this thread reads backwards,
            // so a and b can be compared; each thread writes only its own vector.
            b.insert(b.begin(), LoadedFrameServer::frame(*second, n));
        }
    });
    forward.join();
    backward.join();
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace ombrel::avs
