/*
 * Runs the built ombrel-avs2yuv program from the program folder against a script that loads a
 * generated MPEG-4 AVI and crops it. Its outputs are checked against FFmpeg's own decoding with
 * the same crop. The fixture makes the clip and the script in a fresh temporary folder for each
 * test. readY4m splits the program's YUV4MPEG2 output into packed 4:2:0 frames so they compare
 * byte for byte with ffmpegFrames.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ombrel::avs {
namespace {

using test::LoadedFrameServer;
using test::TemporaryFolder;

std::string program() {
    return LoadedFrameServer::programFolder() + "/ombrel-avs2yuv";
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Reads the frames of a YUV4MPEG2 stream of 4:2:0 pictures; `header` gets its first line.
std::vector<std::vector<std::uint8_t>> readY4m(const std::string& path, std::string& header) {
    const std::string data = readFile(path);
    const std::size_t end = data.find('\n');
    header = data.substr(0, end);
    int width = 0;
    int height = 0;
    // Only W and H are read, and the header must begin with exactly those two fields after the
    // signature for them to be found.
    std::sscanf(header.c_str(), "YUV4MPEG2 W%d H%d", &width, &height);
    const std::size_t size = test::packedSize(PixelFormat::Yuv420p, width, height);
    std::vector<std::vector<std::uint8_t>> frames;
    // Each frame is a 6-byte "FRAME\n" marker followed by its pixels; for 160x112 that is 17920 +
    // 2*4480 = 26880 bytes, so frames start 26886 bytes apart. A short last frame is not read.
    for (std::size_t at = end + 1; at + 6 + size <= data.size(); at += 6 + size) {
        EXPECT_EQ(data.substr(at, 6), "FRAME\n");
        frames.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at + 6),
                            data.begin() + static_cast<std::ptrdiff_t>(at + 6 + size));
    }
    return frames;
}

class Avs2Yuv : public ::testing::Test {
protected:
    void SetUp() override {
        clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 12);
        // Crop(8, 16, -8, -16) removes 8 columns on each side and 16 rows at top and bottom,
        // turning 176x144 into 160x112; this matches FFmpeg's crop=160:112:8:16.
        script = folder.write("script.avs", "AVISource(\"clip.avi\")\nCrop(8, 16, -8, -16)\n");
    }

    TemporaryFolder folder;
    std::string clip;
    std::string script;
};

TEST_F(Avs2Yuv, WritesTheScriptsFramesAsYuv4mpeg2) {
    const std::string output = folder.file("out.y4m");
    ASSERT_EQ(test::runProgram({program(), script, "-o", output}), 0);
    std::string header;
    const auto frames = readY4m(output, header);
    EXPECT_EQ(header, "YUV4MPEG2 W160 H112 F25:1 Ip A1:1 C420jpeg");
    const auto reference = test::ffmpegFrames(folder, clip, "crop=160:112:8:16", 1, 160, 112);
    EXPECT_EQ(frames, reference);

    // The range is inclusive, giving three frames, the first of which is reference frame 3.
    ASSERT_EQ(test::runProgram({program(), script, "--frames", "3-5", "-o", output}), 0);
    const auto part = readY4m(output, header);
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(part[0], reference[3]);
    EXPECT_EQ(part[2], reference[5]);
}

TEST_F(Avs2Yuv, PrintsTheScriptsProperties) {
    const std::string output = folder.file("info.txt");
    // The shell only redirects standard output to the file; the paths arrive as $0, $1 and $2, so
    // they need no quoting inside the command text.
    ASSERT_EQ(
        test::runProgram({"sh", "-c", "\"$0\" --info \"$1\" > \"$2\"", program(), script, output}),
        0);
    EXPECT_EQ(readFile(output), "width: 160\nheight: 112\nframes: 12\nfps: 25/1 (25.000)\n"
                                "format: YUV420P\naudio: none\n");
}

TEST_F(Avs2Yuv, SavesOneFrameAsABitmap) {
    const std::string bitmap = folder.file("frame.bmp");
    ASSERT_EQ(test::runProgram({program(), script, "--frame", "4", "--bmp", bitmap}), 0);
    const std::string data = readFile(bitmap);
    ASSERT_GT(data.size(), 54u);
    EXPECT_EQ(data.substr(0, 2), "BM");
    // ffmpeg reads the bitmap back; its pixels are frame 4 of the script.
    const std::string raw = folder.file("frame.raw");
    // The bitmap is decoded back by FFmpeg rather than parsed here, so the file's row order and
    // padding do not affect the comparison.
    ASSERT_TRUE(test::ffmpeg({"-i", bitmap, "-f", "rawvideo", "-pix_fmt", "bgra", raw}));
    const auto decoded = test::readRawFrames(raw, PixelFormat::Rgb32, 160, 112);
    // The reference goes through FFmpeg's own YUV-to-RGB conversion. Since the two conversions may
    // differ slightly, the pictures are compared by a PSNR of at least 40 dB instead of exactly.
    const auto reference = test::ffmpegFrames(
        folder, clip,
        "crop=160:112:8:16,scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
        "format=bgra",
        2, 160, 112);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_GT(reference.size(), 4u);
    EXPECT_GE(test::psnr(decoded[0], reference[4], PixelFormat::Rgb32), 40.0);
}

TEST_F(Avs2Yuv, ReportsScriptErrorsAndBadOptions) {
    const std::string bad = folder.write("bad.avs", "BlankClip()\nFoo()\n");
    const std::string log = folder.file("log.txt");
    // A script error and a frame range past the end both exit with 1 and print one line on
    // standard error; an unknown option exits with 2. The log is truncated on each run, so each
    // read sees only the latest message.
    EXPECT_EQ(test::runProgram({program(), bad, "--info"}, log), 1);
    EXPECT_EQ(readFile(log),
              "Script error: there is no function named \"Foo\" (bad.avs, line 2)\n");
    EXPECT_EQ(test::runProgram({program(), script, "--frames", "20-30", "-o", "/dev/null"}, log),
              1);
    EXPECT_EQ(readFile(log), "ombrel-avs2yuv: the script has only 12 frames\n");
    EXPECT_EQ(test::runProgram({program(), "--bogus"}, log), 2);
}

} // namespace
} // namespace ombrel::avs
