/*
 * Exercises the bitmap header reader, and the logo checks built on it, against real bitmaps made
 * by the ffmpeg program and against handmade bad files. ScriptedMessages captures every message,
 * so the tests can compare the title, text, icon and buttons that would be shown. The fixture
 * creates one temporary folder per suite. Tests write their own files into it, and some reuse a
 * name. The size check and the 24-bit acceptance both rest on the width, height and bit count read
 * from the header.
 */
#include "picture/BitmapFileHeader.h"
#include "picture/LogoBitmapCheck.h"
#include "picture/LogoSizeCheck.h"
#include "pipeline/QtPrinting.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ombrel {
namespace {

class BitmapFiles : public ::testing::Test {
protected:
    // A real 24-bit bitmap of 64 × 48, made by the ffmpeg program.
    static void SetUpTestSuite() {
        // The folder lives for the whole suite, so files written by one test stay visible to later
        // ones. It is removed in TearDownTestSuite.
        folder = new QTemporaryDir;
        const int status = QProcess::execute(QStringLiteral("ffmpeg"),
                                             {"-v", "error", "-y", "-f", "lavfi", "-i",
                                              "testsrc=size=64x48", "-frames:v", "1", "-pix_fmt",
                                              "bgr24", folder->filePath("logo.bmp")});
        // Fails the suite when ffmpeg is missing or fails, because every test relies on logo.bmp.
        ASSERT_EQ(status, 0);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static QString logo() { return folder->filePath("logo.bmp"); }
    static QByteArray logoBytes() {
        QFile file(logo());
        // An unreadable file gives an empty array rather than failing here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed open is recorded, but the path is still returned, so the caller's own checks fail
    // next.
    static QString write(const char* name, const QByteArray& bytes) {
        const QString path = folder->filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QTemporaryDir* folder;
};

QTemporaryDir* BitmapFiles::folder = nullptr;

TEST_F(BitmapFiles, ReadWidthHeightAndBitCountFromARealBitmap) {
    ScriptedMessages messages;
    EXPECT_EQ(bitmapWidth(logo(), messages), 64);
    EXPECT_EQ(bitmapHeight(logo(), messages), 48);
    EXPECT_EQ(bitmapBitCount(logo(), messages), QStringLiteral("24"));
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(BitmapFiles, ReadATopDownBitmapsHeightAsStoredNegative) {
    QByteArray bytes = logoBytes();
    ASSERT_GE(bytes.size(), 30);
    // Bytes 22 to 25 hold the bitmap height. A negative height means the rows are stored top-down,
    // and the reader is expected to report it unchanged.
    qToLittleEndian<qint32>(-48, bytes.data() + 22);
    ScriptedMessages messages;
    EXPECT_EQ(bitmapHeight(write("top-down.bmp", bytes), messages), -48);
}

TEST_F(BitmapFiles, WarnAboutAFileThatIsNotABitmapAndReportAShortOrMissingOne) {
    const QString notBitmap =
        write("logo.png", "\x89PNG\r\n\x1a\n and more than thirty bytes of it");
    // Cut at 29 bytes, one short of the end of the bit count field at byte 30, which is reported
    // as TooShort.
    const QString shortOne = write("short.bmp", logoBytes().left(29));
    const QString oneByte = write("one.bmp", "B");
    const QString missing = folder->filePath("missing.bmp");
    // A named pipe nobody writes to and a device that never ends: reading them would hang.
    const QString pipe = folder->filePath("pipe.bmp");
    // A named pipe without a writer would block on read, so the reader must turn it away before
    // reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = QStringLiteral("/dev/zero");
    const QString subfolder = folder->filePath("folder.bmp");
    ASSERT_TRUE(QDir(folder->path()).mkdir(QStringLiteral("folder.bmp")));

    ScriptedMessages messages;
    EXPECT_EQ(bitmapWidth(notBitmap, messages), 0);
    EXPECT_EQ(bitmapBitCount(notBitmap, messages), QString());
    // Reading the width and the bit count of the non-bitmap each give one warning. Only the first
    // warning is compared in full.
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked().at(0), (Message{QStringLiteral("Ombrel - Warning!"),
                                               QStringLiteral("The file is not a valid bitmap!"),
                                               MessageIcon::Warning, MessageButtons::Ok}));

    // Short, missing and non-regular files are errors, not warnings, and the text names the path.
    for (const QString& path : {shortOne, oneByte, missing, pipe, device, subfolder}) {
        messages.clear();
        EXPECT_EQ(bitmapHeight(path, messages), 0);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked().at(0).icon, MessageIcon::Error);
        EXPECT_TRUE(messages.asked().at(0).text.contains(path));
    }
    EXPECT_EQ(readBitmapFileHeader(shortOne).problem, BitmapProblem::TooShort);
    EXPECT_EQ(readBitmapFileHeader(oneByte).problem, BitmapProblem::TooShort);
    EXPECT_EQ(readBitmapFileHeader(missing).problem, BitmapProblem::Unreadable);
    // The pipe and /dev/zero share one reason, and a folder has its own.
    EXPECT_EQ(readBitmapFileHeader(pipe).reason, "It is not a regular file.");
    EXPECT_EQ(readBitmapFileHeader(device).reason, "It is not a regular file.");
    EXPECT_EQ(readBitmapFileHeader(subfolder).reason, "It is a folder, not a file.");
    EXPECT_EQ(readBitmapFileHeader(notBitmap).problem, BitmapProblem::NotBitmap);
}

struct SizeCase {
    int frameWidth;
    int frameHeight;
    bool accepted;
};

TEST_F(BitmapFiles, TheLogoSizeCheckRefusesALogoAsLargeAsTheFrame) {
    const QString refusal = QStringLiteral("The size of your logo is larger than the size of your "
                                           "video frame!\r\nPlease, choose a different and "
                                           "smaller bitmap.");
    // The logo is 64 × 48. A frame that equals it or falls short in either dimension is refused.
    // Only a frame larger in both dimensions is accepted.
    for (const SizeCase& c : {SizeCase{64, 480, false}, SizeCase{640, 48, false},
                              SizeCase{63, 47, false}, SizeCase{65, 49, true}}) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << " x " << c.frameHeight);
        ScriptedMessages messages;
        EXPECT_EQ(logoSizeCheck(logo(), c.frameWidth, c.frameHeight, messages), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages.asked().isEmpty());
        } else {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.asked().at(0).text, refusal);
        }
    }
}

// With the height stored as −48, its size still counts: a 48-high frame is refused and a 49-high
// one accepted.
TEST_F(BitmapFiles, TheLogoSizeCheckCountsATopDownHeightAndRefusesWhatIsNoBitmap) {
    QByteArray bytes = logoBytes();
    qToLittleEndian<qint32>(-48, bytes.data() + 22);
    ScriptedMessages messages;
    EXPECT_FALSE(logoSizeCheck(write("top-down.bmp", bytes), 640, 48, messages));
    EXPECT_TRUE(logoSizeCheck(write("top-down.bmp", bytes), 640, 49, messages));
    messages.clear();
    EXPECT_FALSE(
        logoSizeCheck(write("text.bmp", "not a picture at all, just text"), 640, 480, messages));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0).text, QStringLiteral("The file is not a valid bitmap!"));
    messages.clear();
    // An empty path means no logo. It passes without a message.
    EXPECT_TRUE(logoSizeCheck(QString(), 10, 10, messages));
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(BitmapFiles, ALogoIsAcceptedOnlyAsA24BitBitmap) {
    struct Case {
        const char* pixelFormat;
        int bitCount;
    };
    // ffmpeg writes bitmaps of 32, 1 and 8 bits. Each is refused with a warning that names its bit
    // count.
    for (const Case& c : {Case{"bgra", 32}, Case{"monob", 1}, Case{"pal8", 8}}) {
        SCOPED_TRACE(c.pixelFormat);
        const QString path = folder->filePath(QStringLiteral("%1.bmp").arg(c.pixelFormat));
        ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                    {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48",
                                     "-frames:v", "1", "-pix_fmt", c.pixelFormat, path}),
                  0);
        ScriptedMessages messages;
        EXPECT_FALSE(acceptedLogoBitmap(path, messages).has_value());
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked().at(0),
                  (Message{QStringLiteral("Ombrel - Warning!"),
                           QStringLiteral("You tried to load %1-bit bitmap image.\r\nOnly 24-bit "
                                          "bitmaps are acceptable!")
                               .arg(c.bitCount),
                           MessageIcon::Warning, MessageButtons::Ok}));
    }

    ScriptedMessages messages;
    const std::optional<BitmapFileHeader> accepted = acceptedLogoBitmap(logo(), messages);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->width, 64);
    EXPECT_EQ(accepted->bitCount, kLogoBitCount);
    EXPECT_TRUE(messages.asked().isEmpty());

    // The same messages object carries over from the real logo, so a count of one shows that the
    // accepted logo added nothing.
    EXPECT_FALSE(
        acceptedLogoBitmap(write("words.bmp", "not a picture at all, just text"), messages));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0).text, QStringLiteral("The file is not a valid bitmap!"));
}

} // namespace
} // namespace ombrel
