#include "media/AnySourceAnalysis.h"
#include "media/MediaAnalysis.h"
#include "media/MediaClips.h"
#include "media/MediaRefusals.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ombrel {
namespace {

using namespace ombrel::test;
using namespace std::chrono_literals;

class Refusals : public ClipSuite {
protected:
    static void expectRefused(const QString& path, const char* text, const QString& detailPart) {
        const SourceAnalysis analysis = analyseSource(path);
        ASSERT_FALSE(analysis.accepted());
        const SourceRefusal& refusal = analysis.refusal();
        EXPECT_EQ(refusal.box, SourceRefusal::Box::Error);
        EXPECT_EQ(refusal.text, QString::fromLatin1(text));
        EXPECT_TRUE(refusal.showDetail);
        EXPECT_TRUE(refusal.detail.contains(detailPart))
            << refusal.detail.toStdString() << " lacks " << detailPart.toStdString();
    }
};

// The bytes of a Motion JPEG MOV file with the sample description of its video renamed to a code
// no codec has: FFmpeg still reads the track as video of its stored size.
QString withUnknownVideoCodec(const QString& movie, const QString& copy) {
    QFile file(movie);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    const qsizetype description = bytes.indexOf("stsd");
    const qsizetype entry = bytes.indexOf("jpeg", description);
    if (description < 0 || entry < 0) {
        return {};
    }
    bytes.replace(entry, 4, "zzzz");
    return writeText(copy, bytes) ? copy : QString();
}

TEST_F(Refusals, RefuseWhatCannotBeReadWithTheReasonInWords) {
    OMBREL_SKIP_WITHOUT_ENCODERS("aac", "mjpeg", "libx264");
    const QString audioOnly =
        clips->generate("tone.m4a", sineTone(2, 44100) + QStringList{"-c:a", "aac"});
    const QString noise = clips->path("noise.mkv");
    QByteArray bytes(64 * 1024, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) {
        byte = char(random() & 0xFF);
    }
    ASSERT_TRUE(writeText(noise, bytes));
    const QString empty = clips->path("empty.mp4");
    ASSERT_TRUE(writeText(empty, {}));
    const QString movie =
        clips->generate("mjpeg.mov", testPicture(1) + QStringList{"-c:v", "mjpeg"});
    const QString unknownCodec = withUnknownVideoCodec(movie, clips->path("unknown codec.mov"));
    const QString encrypted = clips->generate(
        "encrypted.mp4",
        testPicture(1) + QStringList{"-c:v", "libx264", "-preset", "ultrafast",
                                     "-encryption_scheme", "cenc-aes-ctr", "-encryption_key",
                                     "00112233445566778899aabbccddeeff", "-encryption_kid",
                                     "ffeeddccbbaa99887766554433221100"});
    ASSERT_FALSE(audioOnly.isEmpty() || unknownCodec.isEmpty() || encrypted.isEmpty());

    const struct {
        const char* what;
        QString path;
        const char* text;
        QString detailPart;
    } cases[] = {
        {"audio only", audioOnly, noVideoStreamText, "finds no video stream"},
        {"random bytes", noise, unreadableMediaText, "Invalid data found when processing input"},
        {"an empty file", empty, unreadableMediaText, "FFmpeg cannot open the file"},
        {"a missing file", clips->path("absent.mkv"), unreadableMediaText,
         "No such file or directory"},
        {"an unknown video codec", unknownCodec, undecodableVideoText, "\"zzzz\""},
        {"common encryption", encrypted, encryptedMediaText, "encrypted"},
        {"a folder", clips->path(""), notAnOrdinaryFileText, "a folder"},
        {"a device", "/dev/zero", notAnOrdinaryFileText, "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.path, c.text, c.detailPart);
    }
}

TEST_F(Refusals, RefuseANamedPipeWithoutWaitingForAWriter) {
    const QString pipe = clips->path("pipe.mkv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto analysis = std::async(std::launch::async, [&] { return analyseSource(pipe); });
    if (analysis.wait_for(10s) != std::future_status::ready) {
        // Free the reader that waits in open() before failing.
        ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY));
        FAIL() << "the analysis waits for a writer to the pipe";
    }
    const SourceAnalysis result = analysis.get();
    ASSERT_FALSE(result.accepted());
    EXPECT_EQ(result.refusal().text, QString::fromLatin1(notAnOrdinaryFileText));
    EXPECT_TRUE(result.refusal().detail.contains("a named pipe"));
}

// A disk that reads a hundred kilobytes a second.
class SlowBytes final : public ByteSource {
public:
    explicit SlowBytes(QByteArray bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return std::uint64_t(bytes_.size()); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        std::this_thread::sleep_for(std::chrono::microseconds(10 * buffer.size()));
        const MemoryByteSource memory(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(bytes_.constData()), std::size_t(bytes_.size())));
        return memory.read(offset, buffer);
    }

private:
    QByteArray bytes_;
};

TEST_F(Refusals, GiveUpOnAFileThatTakesTooLongToOpen) {
    const QString clip =
        clips->generate("slow.mkv", testPicture(4, "640x480") + QStringList{"-c:v", "mpeg4"});
    ASSERT_FALSE(clip.isEmpty());
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SlowBytes slow(file.readAll());
    MediaReadingTimes times;
    times.opening = 150ms;
    QElapsedTimer elapsed;
    elapsed.start();
    const SourceAnalysis analysis = analyseMedia(slow, clip, times);
    EXPECT_LT(elapsed.elapsed(), 2000);
    ASSERT_FALSE(analysis.accepted());
    EXPECT_EQ(analysis.refusal().text, QString::fromLatin1(slowMediaText));
    EXPECT_TRUE(analysis.refusal().showDetail);
    EXPECT_TRUE(analysis.refusal().detail.contains("within 150 ms"))
        << analysis.refusal().detail.toStdString();
}

} // namespace
} // namespace ombrel
