/*
 * Builds the same crop, resize, borders, logo and subtitle settings twice. The first is preview
 * fields plus registry values for writePreviewFiles. The second is a job file written, read back
 * and turned into encoding script lines. Both scripts are loaded in one frame server, and the test
 * compares size, frame count and two frames by PSNR. The order matters: the job is read back from
 * disk before its script is built.
 */
#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"
#include "jobs/BitmapFiles.h"
#include "jobs/JobFile.h"
#include "picture/LogoCall.h"
#include "pipeline/EncodingScript.h"
#include "preview/CodecLookups.h"
#include "preview/PreviewFiles.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// A 24-bit bitmap of 32 × 16 pixels in two colours, for the logo.
void writeLogo(const QString& path) {
    const int width = 32;
    const int height = 16;
    // Each row is 32 × 3 = 96 bytes, a multiple of 4, so no row padding is needed after the
    // header.
    QByteArray bytes = test::bitmapHeader(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The left 16 pixels of each row get one colour and the right 16 the other.
            bytes.append(x < width / 2 ? "\xff\x20\x20" : "\x20\xff\xff", 3);
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every line ends in CRLF, the last one too.
QString text(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The preview must show what the job will encode: with crop, resize, borders, logo and
// subtitles, a frame of preview.avs and the same frame of the job's encoding script agree.
TEST(PreviewMatchesEncoding, AFrameOfThePreviewIsTheFrameTheJobEncodes) {
    avs::test::TemporaryFolder folder;
    const QString clip =
        QString::fromStdString(avs::test::makeMpeg4Avi(folder, "clip.avi", 320, 240, 60));
    const QString logo = QString::fromStdString(folder.file("logo.bmp"));
    writeLogo(logo);
    const QString subtitles = QString::fromStdString(
        folder.write("clip.srt", "1\r\n00:00:00,500 --> 00:00:02,000\r\nSeen in both\r\n"));

    Registry settings(RegistryRoot::CurrentUser, QString::fromStdString(folder.file("user.reg")));
    const QString cropping = QStringLiteral("Software\\Ombrel\\Cropping");
    // Cropping 8 from each side of 320 × 240 gives 304 × 224. The job's crop at the same numbers
    // has to match.
    for (const auto& [name, value] :
         {std::pair{"CropLeft", 8}, std::pair{"CropTop", 8}, std::pair{"CropRight", 8},
          std::pair{"CropBottom", 8}, std::pair{"CropWidth", 304}, std::pair{"CropHeight", 224}}) {
        settings.writeDWord(cropping, QLatin1String(name), value);
    }
    // Both sides resize to 256 × 160.
    settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), QStringLiteral("Width"), 256);
    settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), QStringLiteral("Height"),
                        160);

    PreviewFields fields;
    fields.sourcePath = clip;
    fields.sourceEncoder = QStringLiteral("XviD");
    fields.sourceWidth = 320;
    fields.sourceHeight = 240;
    fields.fpsText = QStringLiteral("25.000");
    fields.borders = true;
    fields.logoChecked = true;
    fields.logoPath = logo;
    fields.subtitlesChecked = true;
    fields.subtitlesPath = subtitles;
    fields.frameRate = 25;
    PreviewPlaces places;
    places.previewFolder = QString::fromStdString(folder.file("Preview"));
    places.programFolder = QString::fromStdString(avs::test::LoadedFrameServer::programFolder());
    places.codecLookup = test::withXvid;
    ScriptedMessages messages;
    const std::optional<QString> preview =
        writePreviewFiles(fields, {}, settings, messages, places);
    ASSERT_TRUE(preview);

    JobSettings job;
    job.source = clip;
    job.temp_dir = QString::fromStdString(folder.path());
    job.source_encoder = QStringLiteral("XviD");
    job.source_width = 320;
    job.source_height = 240;
    job.fps = QStringLiteral("25.000");
    job.crop = JobSettings::Crop{304, 224, 8, 8, 8, 8};
    job.resize = JobSettings::Resize{256, 160};
    job.borders = true;
    job.logo = defaultLogoCall(logo, 25.0);
    // The job's subtitles use the same file as the preview fields.
    job.subtitles = JobSettings::Subtitles{subtitles, subtitles};
    const QString jobPath = QString::fromStdString(folder.file("job.job"));
    ASSERT_TRUE(writeJobFile(jobPath, job));
    // The encoding script is built from what the job file stores, not from the settings object in
    // memory.
    const EncodingScript encoding = encodingScriptLines(readJobSettings(JobFileReader(jobPath)),
                                                        places.programFolder, test::withXvid);
    ASSERT_TRUE(encoding.problem.isEmpty()) << encoding.problem.toStdString();

    QFile previewFile(*preview);
    ASSERT_TRUE(previewFile.open(QIODevice::ReadOnly));
    avs::test::LoadedFrameServer server;
    auto previewClip = server.open(previewFile.readAll().toStdString(), preview->toStdString());
    auto encodingClip = server.open(text(encoding.lines).toStdString(), folder.file("script.avs"));
    ASSERT_TRUE(previewClip && encodingClip);
    EXPECT_EQ(previewClip->videoInfo().width, 256);
    // 160 rows after resizing plus 32 rows of borders give 192, a 4:3 frame at 256 wide.
    EXPECT_EQ(previewClip->videoInfo().height, 192);
    EXPECT_EQ(encodingClip->videoInfo().frameCount, previewClip->videoInfo().frameCount);
    // Frame 30 falls at 1.2 s, inside the subtitle's 0.5–2.0 s, while frame 0 falls before it.
    // Between them the check covers frames with and without the subtitle.
    for (int n : {0, 30}) {
        SCOPED_TRACE(n);
        const auto previewFrame =
            avs::test::LoadedFrameServer::frame(*previewClip, n, avs::PixelFormat::Rgb32);
        const auto encodingFrame =
            avs::test::LoadedFrameServer::frame(*encodingClip, n, avs::PixelFormat::Rgb32);
        // At least 40 dB tolerates small rounding differences between the two scripts.
        EXPECT_GE(avs::test::psnr(previewFrame, encodingFrame, avs::PixelFormat::Rgb32), 40.0);
    }
}

} // namespace
} // namespace ombrel
