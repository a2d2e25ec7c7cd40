/*
 * Checks the AVI file interface on frame-server scripts and on plain AVI files. It covers opening
 * a file, reading file and stream info, reading a stream's format, and decoding frames through the
 * decoder a stream hands out from getFrameOpen. Decoded pictures are compared with ffmpeg's
 * decoding of the same clip by PSNR, since the two paths convert colour differently. Each test
 * runs between AVIFileInit in SetUp and AVIFileExit in TearDown. It also checks refusals and their
 * error text, the frame-size helper used by the preview player, and the user counter.
 */
#include "platform/avifile/AviFile.h"
#include "platform/avifile/AviFileFrameSize.h"

#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ombrel {
namespace {

using avs::test::TemporaryFolder;

// The pixels of a 24-bit bottom-up frame, top row first, without padding.
std::vector<std::uint8_t> topDownBgr(const QByteArray& dib, int width, int height) {
    // DIB rows are padded to a multiple of 4 bytes: 160 pixels give 480 bytes with no padding,
    // while 6 pixels would give 18 bytes rounded up to 20.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> pixels;
    // A bottom-up DIB stores the bottom row first, so rows are read from the last stored one back
    // to the first to get top-first order.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(dib.constData()) +
                          static_cast<std::ptrdiff_t>(y) * rowSize;
        // Only width × 3 bytes are copied from each row, which drops the padding.
        pixels.insert(pixels.end(), row, row + width * 3);
    }
    return pixels;
}

class AviFileTest : public ::testing::Test {
protected:
    // Every test's init is matched by the exit in TearDown, so the user count is back where it
    // started after each test.
    void SetUp() override { AVIFileInit(); }
    void TearDown() override { AVIFileExit(); }
    TemporaryFolder folder;
};

TEST_F(AviFileTest, OpensScriptsThroughTheFrameServer) {
    // The source is 176 × 144 with 10 frames.
    const std::string clip = avs::test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 10);
    const QString script = QString::fromStdString(
        folder.write("Cropping.AVS", "AVISource(\"clip.avi\", audio=false)\nCrop(8, 8, -8, -8)\n"));
    QString error;
    const auto file = AviFile::open(script, &error);
    ASSERT_TRUE(file) << error.toStdString();
    const auto info = file->info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dwWidth, 160u);
    EXPECT_EQ(info->dwHeight, 128u);
    EXPECT_EQ(info->dwLength, 10u);
    // Integer division of rate by scale gives the frames per second.
    EXPECT_EQ(info->dwRate / info->dwScale, 25u);

    const auto stream = file->videoStream(0);
    ASSERT_TRUE(stream);
    // The script has one video stream, so index 1 yields nothing.
    EXPECT_FALSE(file->videoStream(1));
    const auto streamInfo = stream->info();
    ASSERT_TRUE(streamInfo);
    EXPECT_EQ(streamInfo->fccType, streamtypeVIDEO);
    EXPECT_EQ(streamInfo->dwLength, 10u);
    EXPECT_EQ(streamInfo->rcFrame.right, 160);
    EXPECT_EQ(streamInfo->rcFrame.bottom, 128);
    const auto format = stream->readFormat(0);
    ASSERT_TRUE(format);
    // The script's own format is YV12 at 12 bits per pixel, while decoded frames come out as
    // 24-bit RGB.
    EXPECT_EQ(format->biCompression, fourCc('Y', 'V', '1', '2'));
    EXPECT_EQ(format->biBitCount, 12);

    // Passing null leaves the output format to the decoder.
    const auto decoder = stream->getFrameOpen(nullptr);
    ASSERT_TRUE(decoder);
    const auto frame = decoder->getFrame(6);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->format.biBitCount, 24);
    // A positive height marks a bottom-up DIB, which is why topDownBgr flips it before the
    // comparison.
    EXPECT_EQ(frame->format.biHeight, 128);
    // ffmpeg applies the same crop (160 × 128 at offset 8, 8) with accurate scaling and returns
    // BGRA pictures.
    const auto reference = avs::test::ffmpegFrames(
        folder, clip,
        "crop=160:128:8:8,scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
        "format=bgra",
        2, 160, 128);
    ASSERT_EQ(reference.size(), 10u);
    std::vector<std::uint8_t> expected;
    // Every 4-byte BGRA pixel loses its alpha byte, so the reference has the same 24-bit layout as
    // the decoded frame.
    for (std::size_t i = 0; i < reference[6].size(); i += 4) {
        expected.insert(expected.end(), reference[6].begin() + i, reference[6].begin() + i + 3);
    }
    // A PSNR of at least 40 dB allows for small colour-conversion differences between the two
    // decoders.
    EXPECT_GE(avs::test::psnr(topDownBgr(frame->pixels, 160, 128), expected,
                              avs::PixelFormat::Bgr24BottomUp),
              40.0);
}

TEST_F(AviFileTest, ReadsAviFilesThroughFfmpegChunkByChunk) {
    const std::string clip = folder.file("dropped.avi");
    // testsrc2 is filtered to drop picture 5, and -frames:v stops the output at 12 pictures.
    // Passthrough timing keeps the gap at position 5, so the AVI holds 13 chunks.
    ASSERT_TRUE(avs::test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=25", "-frames:v",
                                   "12", "-vf", "select='not(eq(n\\,5))'", "-fps_mode",
                                   "passthrough", "-c:v", "mpeg4", "-vtag", "DX50", clip}));
    QString error;
    const auto file = AviFile::open(QString::fromStdString(clip), &error);
    ASSERT_TRUE(file) << error.toStdString();
    const auto stream = file->videoStream(0);
    ASSERT_TRUE(stream);
    const auto info = stream->info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dwLength, 13u) << "12 pictures in 13 chunks";
    EXPECT_EQ(info->fccHandler, fourCc('D', 'X', '5', '0'));
    EXPECT_EQ(info->dwRate, 25u);
    EXPECT_EQ(info->dwScale, 1u);
    const auto format = stream->readFormat(0);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->biCompression, fourCc('D', 'X', '5', '0'));
    EXPECT_EQ(format->biWidth, 96);

    // A negative height asks for top-down rows, here at 32 bits.
    BitmapInfoHeader topDown32;
    topDown32.biWidth = 96;
    topDown32.biHeight = -64;
    topDown32.biBitCount = 32;
    const auto decoder = stream->getFrameOpen(&topDown32);
    ASSERT_TRUE(decoder);
    const auto fourth = decoder->getFrame(4);
    const auto fifth = decoder->getFrame(5);
    const auto sixth = decoder->getFrame(6);
    ASSERT_TRUE(fourth && fifth && sixth);
    EXPECT_EQ(fifth->pixels, fourth->pixels) << "the empty chunk repeats the picture before it";
    // Picture 6 differs from picture 4, so the equality above cannot come from every picture
    // looking the same.
    EXPECT_NE(sixth->pixels, fourth->pixels);
}

TEST_F(AviFileTest, RefusesFilesAndFormatsItCannotServe) {
    QString error;
    // A missing script fails with an error that names the path and gives the system's reason.
    EXPECT_FALSE(AviFile::open(QString::fromStdString(folder.file("none.avs")), &error));
    EXPECT_EQ(error.toStdString(), "The script \"" + folder.file("none.avs") +
                                       "\" cannot be read: No such file or directory");
    // An unknown function on the second line is reported with the script's file name and line
    // number.
    const std::string bad = folder.write("bad.avs", "BlankClip()\nFoo()\n");
    EXPECT_FALSE(AviFile::open(QString::fromStdString(bad), &error));
    EXPECT_EQ(error.toStdString(),
              "Script error: there is no function named \"Foo\" (bad.avs, line 2)");
    const std::string text = folder.write("text.avi", std::string(2000, 'a'));
    // 2000 bytes of text under an .avi name is refused. Only the failure is checked, not the
    // message.
    EXPECT_FALSE(AviFile::open(QString::fromStdString(text), &error));

    const std::string script = folder.write("ok.avs", "BlankClip(width=64, height=48)");
    const auto file = AviFile::open(QString::fromStdString(script));
    ASSERT_TRUE(file);
    const auto stream = file->videoStream(0);
    BitmapInfoHeader wanted;
    wanted.biWidth = 64;
    wanted.biHeight = 48;
    wanted.biBitCount = 24;
    // Asking for the script's own size at 24 bits is accepted.
    EXPECT_TRUE(stream->getFrameOpen(&wanted));
    // Each change alters one field of the accepted request (depth 16, compression YV12, width 32),
    // and every altered request must be refused.
    for (auto change : std::vector<std::function<void(BitmapInfoHeader&)>>{
             [](BitmapInfoHeader& h) { h.biBitCount = 16; },
             [](BitmapInfoHeader& h) { h.biCompression = fourCc('Y', 'V', '1', '2'); },
             [](BitmapInfoHeader& h) { h.biWidth = 32; }}) {
        // Each change starts from a fresh copy of the accepted request, so only one field differs
        // at a time.
        BitmapInfoHeader other = wanted;
        change(other);
        EXPECT_FALSE(stream->getFrameOpen(&other));
    }
}

TEST_F(AviFileTest, MeasuresScriptsForThePreviewPlayer) {
    const QString script = QString::fromStdString(
        folder.write("preview.avs", "BlankClip(width=640, height=352)\nAddBorders(0,64,0,64)\n"));
    EXPECT_EQ(avsFrameSize(script, QStringLiteral("width")), 640);
    // AddBorders adds 64 rows at the top and 64 at the bottom, so 352 + 128 = 480.
    EXPECT_EQ(avsFrameSize(script, QStringLiteral("height")), 480);
    // An unknown key gives 0, while a script that fails gives nullopt, so the two cases stay
    // distinct.
    EXPECT_EQ(avsFrameSize(script, QStringLiteral("depth")), 0);
    const QString broken = QString::fromStdString(folder.write("broken.avs", "Crop(1)\n"));
    EXPECT_EQ(avsFrameSize(broken, QStringLiteral("width")), std::nullopt);
}

TEST_F(AviFileTest, CountsItsUsers) {
    // The count is read first because SetUp has already added a user.
    const int before = aviFileUsers();
    AVIFileInit();
    EXPECT_EQ(aviFileUsers(), before + 1);
    AVIFileExit();
    EXPECT_EQ(aviFileUsers(), before);
}

} // namespace
} // namespace ombrel
