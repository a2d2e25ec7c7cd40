/*
 * Tests XvidEncoder with the real XviD library on a 50-frame noisy Y4M clip that ffmpeg makes once
 * for the suite. encode() feeds each Y4M picture to compress(), drains the packets handed out
 * after every call and after flush(), and can write them through AviVideoWriter. The finished
 * files are checked with ffprobe and ffmpeg. The tests cover two-pass rate control, a discarded
 * first pass, refused statistics files, bottom-up BGR bitmaps and a missing library.
 */
#include "xvid/XvidEncoder.h"
#include "xvid/XvidLibrary.h"
#include "xvid/XvidStatsFile.h"
#include "xvid/encode/AviVideoWriter.h"
#include "xvid/encode/Y4mReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// 176 × 144 pictures, 50 frames, used both when making the clip and in every encoder format.
constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr int kFrames = 50;

// Waits up to two minutes. A nonzero exit fails the test with the program's standard error, but
// its standard output is still returned.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// What FFmpeg makes of a file's first video stream: "codec_name", "codec_tag_string", and
// "nb_read_frames" (the frames it decoded).
QMap<QString, QString> probe(const QString& file) {
    // default=noprint_wrappers=1 prints one key=value line per asked entry.
    const QByteArray output =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,codec_tag_string,nb_read_frames", "-of",
                        "default=noprint_wrappers=1", file});
    QMap<QString, QString> fields;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Lines without '=' or starting with it are skipped, and a repeated key keeps its last
        // value.
        if (equals > 0) {
            fields.insert(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
        }
    }
    return fields;
}

class XvidEncoderTest : public ::testing::Test {
protected:
    // The folder is created on the heap so it lives across all tests of the suite; deleting it in
    // TearDownTestSuite removes the clip and every output file. The time-varying noise makes
    // consecutive frames differ.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        run("ffmpeg",
            {"-v", "error", "-f", "lavfi", "-i",
             QString("testsrc2=size=%1x%2:rate=25,noise=alls=3:allf=t").arg(kWidth).arg(kHeight),
             "-frames:v", QString::number(kFrames), "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe",
             clipPath()});
    }
    static void TearDownTestSuite() { delete folder_; }

    static QString clipPath() { return folder_->filePath("clip.y4m"); }
    QString path(const QString& name) const { return folder_->filePath(name); }

    // A failed load fails the current test with the loader's text, but the null pointer is still
    // returned to the encoder.
    std::shared_ptr<const XvidLibrary> library() const {
        QString error;
        auto library = XvidLibrary::loadDefault(&error);
        EXPECT_TRUE(library) << error.toStdString();
        return library;
    }

    struct Result {
        bool ok = false;
        QString error;
        int packets = 0;
        int keyFrames = 0;
        bool firstIsKey = false;
        qint64 coded = 0;
        qint64 aviStream = 0; // data, padding and 24 bytes a frame
    };

    // Encodes the clip with these settings into an AVI file (when a name is given).
    Result encode(const XvidSettings& settings, const QString& aviName = {}) {
        Result result;
        Y4mReader reader;
        EXPECT_TRUE(reader.open(clipPath())) << reader.errorText().toStdString();
        XvidEncoder encoder(library());
        // Width, height, a 25/1 frame rate and planar 4:2:0 input. The last flag is false here and
        // true in the bitmap test.
        const XvidEncoderFormat format{kWidth, kHeight, 25, 1, XvidInputFormat::Yuv420, false};
        if (!encoder.begin(settings, format)) {
            result.error = encoder.errorText();
            return result;
        }
        AviVideoWriter avi;
        // Without a name no AVI is opened, and packets are only counted and measured.
        if (!aviName.isEmpty()) {
            EXPECT_TRUE(avi.open(path(aviName), kWidth, kHeight, 25, 1, encoder.fourcc()));
        }
        std::vector<XvidPacket> packets;
        // Drains whatever the last call handed out. firstIsKey is set from packet 0 only. The AVI
        // cost adds 24 bytes and one pad byte for odd sizes: a 1001-byte packet counts 24 + 1001 +
        // 1 = 1026.
        auto take = [&] {
            for (const XvidPacket& packet : packets) {
                result.firstIsKey = result.packets == 0 ? packet.keyFrame : result.firstIsKey;
                ++result.packets;
                result.keyFrames += packet.keyFrame ? 1 : 0;
                result.aviStream += 24 + packet.codedSize + (packet.codedSize & 1);
                if (!aviName.isEmpty()) {
                    EXPECT_TRUE(avi.write(packet.bytes, packet.keyFrame));
                }
            }
            packets.clear();
        };
        // 88 × 72 = 6336 bytes a chroma plane. With 25344 luma bytes, U starts at offset 25344 and
        // V at 31680, in one 38016-byte picture.
        const int chroma = (kWidth / 2) * (kHeight / 2);
        while (reader.readPicture()) {
            const auto* data = reinterpret_cast<const unsigned char*>(reader.picture().constData());
            XvidPicture picture;
            picture.data[0] = data;
            picture.data[1] = data + kWidth * kHeight;
            picture.data[2] = data + kWidth * kHeight + chroma;
            picture.stride[0] = kWidth;
            picture.stride[1] = picture.stride[2] = kWidth / 2;
            if (!encoder.compress(picture, packets)) {
                result.error = encoder.errorText();
                return result;
            }
            take();
        }
        // Flushing after the last picture collects the packets still held back, so the packet
        // count reaches kFrames only after it.
        if (!encoder.flush(packets)) {
            result.error = encoder.errorText();
            return result;
        }
        take();
        encoder.end();
        if (!aviName.isEmpty()) {
            EXPECT_TRUE(avi.close());
        }
        // The encoder's own byte count, which the first-pass statistics total must match.
        result.coded = encoder.codedBytes();
        result.ok = true;
        return result;
    }

    static QTemporaryDir* folder_;
};

QTemporaryDir* XvidEncoderTest::folder_ = nullptr;

TEST_F(XvidEncoderTest, TwoPassesGiveAnMpeg4StreamWithEveryFrameNearTheDesiredSize) {
    const struct {
        const char* what;
        quint32 use_bvop, max_bframes, packed;
    } cases[] = {
        {"one B-frame, packed", 1, 1, 1},
        {"two B-frames, not packed", 1, 2, 0},
        {"no B-frames", 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XvidSettings settings;
        settings.use_bvop = c.use_bvop;
        settings.max_bframes = c.max_bframes;
        settings.packed = c.packed;
        // Quantizers may go down to 1 for every frame type.
        settings.min_iquant = settings.min_pquant = settings.min_bquant = 1;
        settings.mode = 1;
        settings.stats = path("1pass.stats");
        const Result first = encode(settings, "pass1.avi");
        ASSERT_TRUE(first.ok) << first.error.toStdString();
        EXPECT_EQ(first.packets, kFrames);
        QString problem;
        const std::optional<XvidStatsSummary> stats = readXvidStatsFile(settings.stats, &problem);
        ASSERT_TRUE(stats) << problem.toStdString();
        EXPECT_EQ(stats->frames, kFrames);
        EXPECT_EQ(stats->bytes, first.coded);

        settings.mode = 2;
        // The desired size is in kilobytes, with integer division: 400000 coded bytes give 400000
        // / 2 / 1024 = 195.
        settings.desired_size = quint32(first.coded / 2 / 1024);
        const Result second = encode(settings, "pass2.avi");
        ASSERT_TRUE(second.ok) << second.error.toStdString();
        EXPECT_EQ(second.packets, kFrames);
        EXPECT_TRUE(second.firstIsKey);
        // The AVI cost, overhead included, must land within 5 % of the desired size.
        EXPECT_NEAR(double(second.aviStream) / (settings.desired_size * 1024.0), 1.0, 0.05);

        const auto decoded = probe(path("pass2.avi"));
        EXPECT_EQ(decoded.value("codec_name"), "mpeg4");
        EXPECT_EQ(decoded.value("codec_tag_string"), "XVID");
        EXPECT_EQ(decoded.value("nb_read_frames"), QString::number(kFrames));
    }
}

TEST_F(XvidEncoderTest, FirstPassHandsOutEmptyFramesWhenItsOutputIsDiscarded) {
    XvidSettings settings;
    settings.mode = 1;
    settings.stats = path("discard.stats");
    settings.discard1pass = 1;
    const Result result = encode(settings, "discarded.avi");
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.packets, kFrames);
    // The statistics still count real coded data, more than 100 bytes a frame, while the 50
    // packets written stay under 16 KB together.
    EXPECT_GT(result.coded, kFrames * 100);
    EXPECT_LT(QFile(path("discarded.avi")).size(), 16 * 1024);
}

TEST_F(XvidEncoderTest, RefusesASecondPassWithoutValidStatisticsWithAClearText) {
    XvidSettings firstPass;
    firstPass.mode = 1;
    firstPass.stats = path("short.stats");
    ASSERT_TRUE(encode(firstPass).ok);
    QFile shortStats(firstPass.stats);
    ASSERT_TRUE(shortStats.open(QIODevice::ReadOnly));
    const QByteArray wholeStats = shortStats.readAll();
    shortStats.close();
    // Keep the header and the first ten frames: the second pass then gets more frames than that.
    QByteArray tenFrames;
    int lines = 0;
    for (const QByteArray& line : wholeStats.split('\n')) {
        // Header and empty lines are kept without counting; the loop stops at the eleventh frame
        // line, so ten frame lines remain.
        if (!line.startsWith('#') && !line.isEmpty() && ++lines > 10) {
            break;
        }
        tenFrames += line + '\n';
    }

    const struct {
        const char* name;
        QByteArray content; // null: no file at all
        const char* expected;
    } cases[] = {
        {"missing.stats", QByteArray(), "does not exist"},
        {"other.stats", "some other file\n", "is not an XviD statistics file"},
        {"damaged.stats", "# XviD 2pass stat file (core version 1.3.7)\ni 2 300 0 0 15037\n",
         "is damaged at line 2"},
        {"empty.stats", "# XviD 2pass stat file (core version 1.3.7)\n", "holds no frame"},
        {"ten.stats", tenFrames, "describes 10 frames, but the second pass was given more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case writes nothing, so its path does not exist.
        if (!c.content.isNull()) {
            QFile file(path(c.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        XvidSettings settings;
        settings.mode = 2;
        settings.desired_size = 100;
        settings.stats = path(c.name);
        const Result result = encode(settings);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString();
        // Every refusal must also name the statistics file it refers to.
        EXPECT_TRUE(result.error.contains(path(c.name))) << result.error.toStdString();
    }
}

// Bitmaps keep their bottom row first; the encoded picture must still stand upright.
TEST_F(XvidEncoderTest, EncodesBitmapsOfThreeAndFourBytesAPixelUpright) {
    for (const XvidInputFormat input : {XvidInputFormat::Bgr24, XvidInputFormat::Bgr32}) {
        const int bytesPerPixel = input == XvidInputFormat::Bgr24 ? 3 : 4;
        // Rows are padded to a multiple of four bytes: 176 × 3 = 528 and 176 × 4 = 704 already
        // are.
        const int stride = (kWidth * bytesPerPixel + 3) & ~3;
        // Starts all black, so only the later rows set below are white.
        QByteArray bitmap(stride * kHeight, char(0));
        // Rows in memory from the bottom: the picture's top half (the later rows) is white.
        for (int row = kHeight / 2; row < kHeight; ++row) {
            memset(bitmap.data() + row * stride, 255, size_t(kWidth * bytesPerPixel));
        }
        XvidSettings settings;
        settings.bitrate = 0; // constant quantizer
        XvidEncoder encoder(library());
        // The last format flag is true for these bitmaps.
        ASSERT_TRUE(encoder.begin(settings, {kWidth, kHeight, 25, 1, input, true}))
            << encoder.errorText().toStdString();
        XvidPicture picture;
        picture.data[0] = reinterpret_cast<const unsigned char*>(bitmap.constData());
        // A packed BGR picture uses only plane 0.
        picture.stride[0] = stride;
        std::vector<XvidPacket> packets;
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(encoder.compress(picture, packets));
        }
        ASSERT_TRUE(encoder.flush(packets));
        // Three pictures must give exactly three packets once flushed.
        ASSERT_EQ(packets.size(), 3u);
        QFile stream(path("bitmap.m4v"));
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
        for (const XvidPacket& packet : packets) {
            stream.write(packet.bytes);
        }
        stream.close();
        // The first decoded frame as one grey byte a pixel, kWidth × kHeight bytes in
        // top-to-bottom order.
        const QByteArray grey =
            run("ffmpeg", {"-v", "error", "-f", "m4v", "-i", path("bitmap.m4v"), "-frames:v", "1",
                           "-f", "rawvideo", "-pix_fmt", "gray", "-"});
        ASSERT_EQ(grey.size(), kWidth * kHeight);
        // Samples four rows in from the top and bottom edges and eight pixels in, away from the
        // edges and the middle boundary.
        EXPECT_GT(quint8(grey[kWidth * 4 + 8]), 200) << "top";
        EXPECT_LT(quint8(grey[kWidth * (kHeight - 4) + 8]), 50) << "bottom";
    }
}

// The folder does not exist, so begin() must fail and name the path.
TEST_F(XvidEncoderTest, RefusesAFirstPassThatCannotWriteItsStatistics) {
    XvidSettings settings;
    settings.mode = 1;
    settings.stats = path("no/such/folder/1pass.stats");
    const Result result = encode(settings);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(settings.stats + ", cannot be written"))
        << result.error.toStdString();
}

TEST_F(XvidEncoderTest, RefusesToStartWithoutTheLibrary) {
    XvidEncoder encoder(nullptr);
    // A null library makes begin() fail, and compress() after that failed begin() must fail too.
    EXPECT_FALSE(encoder.begin(XvidSettings{}, {kWidth, kHeight, 25, 1}));
    EXPECT_TRUE(encoder.errorText().contains("not installed"));
    std::vector<XvidPacket> packets;
    EXPECT_FALSE(encoder.compress(XvidPicture{}, packets));
}

} // namespace
} // namespace ombrel
