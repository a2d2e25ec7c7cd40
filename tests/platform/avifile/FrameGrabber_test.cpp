#include "platform/avifile/FrameGrabber.h"

#include "companions/avs/support/TestClips.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

using avs::test::TemporaryFolder;

// Writes the text into the folder and returns the file's path.
QString scriptOf(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
    return QString::fromStdString(folder.write(name, text));
}

// The frame a bitmap shows, read through the AVI file interface on its own.
Bitmap24 expectedFrame(const QString& path, int n) {
    // The file is opened on its own only to read the frame rectangle; a separate grabber does the
    // drawing.
    const auto file = AviFile::open(path);
    const auto stream = file->videoStream(0);
    const auto info = stream->info();
    FrameGrabber reader;
    reader.setFileName(path);
    reader.setCurrentFrame(n);
    Bitmap24 bitmap;
    bitmap.setSize(info->rcFrame.right, info->rcFrame.bottom);
    reader.drawFrame(bitmap);
    return bitmap;
}

TEST(FrameGrabber, OpensAScriptAndDrawsItsFramesTheRightWayUp) {
    TemporaryFolder folder;
    // Six rows of white under the 4-row blank clip would be wrong; AddBorders adds 2, giving a 6 ×
    // 6 picture with 7 frames.
    const QString script = scriptOf(folder, "cropping.avs",
                                    "BlankClip(width=6, height=4, color=$102030, length=7)\n"
                                    "AddBorders(0, 0, 0, 2, color=$FFFFFF)\n");
    FrameGrabber player;
    player.setFileName(script);
    ASSERT_TRUE(player.isOpen());
    EXPECT_EQ(player.frameCount(), 7);
    EXPECT_EQ(player.width(), 6);
    EXPECT_EQ(player.height(), 6);
    EXPECT_EQ(player.currentFrame(), 0);
    Bitmap24 bitmap;
    bitmap.setSize(player.width(), player.height());
    player.drawFrame(bitmap);
    // Pixels are stored blue, green, red, so $102030 reads back as 0x30, 0x20, 0x10 in row 0, the
    // top row.
    EXPECT_EQ(bitmap.row(0)[0], 0x30);
    EXPECT_EQ(bitmap.row(0)[1], 0x20);
    EXPECT_EQ(bitmap.row(0)[2], 0x10);
    // Byte 17 of row 5 is the last channel of the sixth pixel (5 × 3 + 2), in the bottom row where
    // the border is.
    EXPECT_EQ(bitmap.row(5)[17], 0xFF) << "the white band is at the bottom";
}

TEST(FrameGrabber, ClampsTheFrameItDraws) {
    TemporaryFolder folder;
    avs::test::makeMpeg4Avi(folder, "clip.avi", 64, 48, 9);
    const QString script = scriptOf(folder, "s.avs", "AVISource(\"clip.avi\", audio=false)\n");
    FrameGrabber player;
    player.setFileName(script);
    ASSERT_TRUE(player.isOpen());
    Bitmap24 bitmap;
    bitmap.setSize(player.width(), player.height());
    // A negative frame clamps to 0, and the grabber's current frame reports the clamped value.
    player.setCurrentFrame(-5);
    player.drawFrame(bitmap);
    EXPECT_EQ(player.currentFrame(), 0);
    EXPECT_EQ(bitmap.pixels, expectedFrame(script, 0).pixels);
    // Nine frames give a last index of 8, so anything past the end draws frame 8.
    player.setCurrentFrame(player.frameCount() + 10);
    player.drawFrame(bitmap);
    EXPECT_EQ(player.currentFrame(), 8);
    EXPECT_EQ(bitmap.pixels, expectedFrame(script, 8).pixels);
    // The two ends must differ, or the clamping checks above would pass by chance.
    EXPECT_NE(expectedFrame(script, 0).pixels, expectedFrame(script, 8).pixels);
}

TEST(FrameGrabber, OpensOnlyANewPathAndKeepsTheSizeWhenClosed) {
    TemporaryFolder folder;
    const QString script = scriptOf(folder, "a.avs", "BlankClip(width=64, height=48)");
    FrameGrabber player;
    player.setFileName(script);
    ASSERT_TRUE(player.isOpen());
    // The script's contents change, but the path stays the same.
    folder.write("a.avs", "BlankClip(width=32, height=16)");
    player.setFileName(script);
    EXPECT_EQ(player.width(), 64) << "the same path is not opened again";

    // Closing drops the frame count to 0 but keeps the last width and height.
    player.closeStream();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.frameCount(), 0);
    EXPECT_EQ(player.width(), 64);
    EXPECT_EQ(player.height(), 48);

    const QString broken = scriptOf(folder, "broken.avs", "Foo()");
    player.setFileName(broken);
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.width(), 64) << "a failed open keeps the last size";
    Bitmap24 untouched;
    untouched.setSize(2, 2);
    // A 2 × 2 picture at 3 bytes per pixel is 12 bytes, all set to 7 so that any drawing would
    // show.
    untouched.pixels.assign(12, 7);
    player.drawFrame(untouched);
    EXPECT_EQ(untouched.pixels, std::vector<std::uint8_t>(12, 7));

    // The last path set was the broken one, so this earlier path counts as new and is opened again
    // with its changed size.
    player.setFileName(script);
    EXPECT_TRUE(player.isOpen());
    EXPECT_EQ(player.width(), 32);
    // An empty path closes the grabber.
    player.setFileName(QString());
    EXPECT_FALSE(player.isOpen());
}

TEST(FrameGrabber, InitialisesAndShutsDownTheInterfaceOncePerGrabber) {
    const int before = aviFileUsers();
    {
        // Each grabber adds one user for its lifetime and removes it when destroyed.
        FrameGrabber first;
        FrameGrabber second;
        EXPECT_EQ(aviFileUsers(), before + 2);
    }
    EXPECT_EQ(aviFileUsers(), before);
}

// A stand-in file for the formats real files never have: a 24-bit stream format with an image
// size of its own, and a stream no decoder can give 24-bit pictures of.
class StandInStream : public AviStream {
public:
    // asked_ refers to a vector owned by the test, which must outlive the stream; every request
    // for a format is appended to it.
    StandInStream(BitmapInfoHeader format, bool deliversRgb, std::vector<BitmapInfoHeader>& asked)
        : format_(format), deliversRgb_(deliversRgb), asked_(asked) {}

    // Reports 3 frames and a frame rectangle equal to the format's size.
    std::optional<AviStreamInfo> info() const override {
        AviStreamInfo info;
        info.dwLength = 3;
        info.rcFrame = {0, 0, format_.biWidth, format_.biHeight};
        return info;
    }
    std::optional<BitmapInfoHeader> readFormat(int) const override { return format_; }
    // A null request is recorded as a default header. When deliversRgb is false, any explicit
    // format is refused but null is accepted. The decoder it returns never yields a frame.
    std::unique_ptr<AviFrameDecoder> getFrameOpen(const BitmapInfoHeader* wanted) override {
        asked_.push_back(wanted ? *wanted : BitmapInfoHeader{});
        if (wanted && !deliversRgb_) {
            return nullptr;
        }
        struct Blank : AviFrameDecoder {
            std::optional<DecodedFrame> getFrame(int) override { return std::nullopt; }
        };
        return std::make_unique<Blank>();
    }

private:
    BitmapInfoHeader format_;
    bool deliversRgb_;
    std::vector<BitmapInfoHeader>& asked_;
};

// Every stream it creates shares the file's format, flag and request log.
class StandInFile : public AviFile {
public:
    StandInFile(BitmapInfoHeader format, bool deliversRgb, std::vector<BitmapInfoHeader>& asked)
        : format_(format), deliversRgb_(deliversRgb), asked_(asked) {}
    std::optional<AviFileInfo> info() const override { return AviFileInfo{}; }
    std::unique_ptr<AviStream> videoStream(int) override {
        return std::make_unique<StandInStream>(format_, deliversRgb_, asked_);
    }

private:
    BitmapInfoHeader format_;
    bool deliversRgb_;
    std::vector<BitmapInfoHeader>& asked_;
};

TEST(FrameGrabber, AsksFor24BitPicturesKeepingA24BitFormatsOwnImageSize) {
    // A 24-bit format keeps its own image size (12345) in the request. Other depths get width ×
    // height × 3, here 10 × 6 × 3 = 180, whatever their own size is (999 or 0).
    const struct {
        std::uint16_t bitCount;
        std::uint32_t imageSize;
        std::uint32_t askedSize;
    } cases[] = {
        {24, 12345, 12345},
        {12, 999, 10 * 6 * 3},
        {32, 0, 10 * 6 * 3},
    };
    for (const auto& c : cases) {
        BitmapInfoHeader format;
        format.biWidth = 10;
        format.biHeight = 6;
        format.biBitCount = c.bitCount;
        format.biCompression = fourCc('X', 'V', 'I', 'D');
        format.biSizeImage = c.imageSize;
        std::vector<BitmapInfoHeader> asked;
        FrameGrabber player(nullptr, [&](const QString&) {
            return std::make_unique<StandInFile>(format, true, asked);
        });
        player.setFileName(QStringLiteral("x.avi"));
        ASSERT_TRUE(player.isOpen());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].biCompression, BI_RGB);
        EXPECT_EQ(asked[0].biBitCount, 24);
        EXPECT_EQ(asked[0].biSizeImage, c.askedSize) << c.bitCount;
    }
}

TEST(FrameGrabber, WarnsAndUsesTheDecodersOwnFormatWhenNoneGives24Bits) {
    // A 16-bit 8 × 8 format, with a stream that refuses every explicit format.
    BitmapInfoHeader format;
    format.biWidth = 8;
    format.biHeight = 8;
    format.biBitCount = 16;
    std::vector<BitmapInfoHeader> asked;
    ScriptedMessages messages;
    FrameGrabber player(&messages, [&](const QString&) {
        return std::make_unique<StandInFile>(format, false, asked);
    });
    player.setFileName(QStringLiteral("x.avi"));
    EXPECT_TRUE(player.isOpen());
    EXPECT_EQ(asked.size(), 2u) << "asked for 24 bits, then for no format";
    // Exactly one message is shown: a warning with only an OK button.
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text,
              QStringLiteral("No suitable compressor could be found to give RGB32 images.\rIf the "
                             "video does not appear in the video window, recompress."));
    EXPECT_EQ(messages.asked()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.asked()[0].buttons, MessageButtons::Ok);
}

} // namespace
} // namespace ombrel
