/*
 * Checks the text block that writeLogHeader puts at the top of a job log. A job is written to a
 * job file in a temporary folder, read back through the job-file reader, and its header lines are
 * compared with the expected facts. The helper below fixes the clock, the date format, the OS text
 * and the program version, so only the job and the number format change between tests. Every
 * detail line is followed by an empty line, and megabyte sizes come from megabytesText, which the
 * last test checks on its own.
 */
#include "pipeline/LogHeader.h"

#include "jobs/JobFile.h"
#include "jobs/SampleJob.h"
#include "pipeline/JobLog.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::plainJob;

// The header's lines, each detail followed by its empty line.
QStringList header(const QString& jobFile, const NumberFormat& numbers = NumberFormat::c()) {
    // The clock always returns the same moment, so the time stamp on the first header line is
    // fixed and the lines can be compared exactly.
    JobLog log(DateTimeFormat{QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss")},
               [] { return QDateTime(QDate(2024, 5, 6), QTime(21, 0, 9)); });
    // The settings pass through a real job file and its reader, so the header is built from what
    // the file holds, not from the JobSettings given to writeJobFile.
    writeLogHeader(log, readJobSettings(JobFileReader(jobFile)),
                   {QStringLiteral("Debian GNU/Linux 12 (bookworm)/(Kernel 6.1.0-18-amd64)"),
                    QStringLiteral("0.1.0"), numbers});
    return log.lines();
}

// Turns {"a", "b"} into {"a", "", "b", ""}, the shape the header gives its detail lines.
QStringList withEmptyLines(const QStringList& lines) {
    QStringList result;
    for (const QString& line : lines) {
        result << line << QString();
    }
    return result;
}

TEST(LogHeader, AJobWithAllItsOptionsShowsEveryFact) {
    QTemporaryDir dir;
    JobSettings job = plainJob();
    // Only the second path, the one outside the working folder, appears in the Subtitles line
    // below.
    job.subtitles =
        JobSettings::Subtitles{QStringLiteral("/films/film_new.avi_Ombrel_temp/subtitles.ass"),
                               QStringLiteral("/films/film.ass")};
    job.logo = QStringLiteral("logo(0, 0, \"/pics/logo.bmp\", 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    job.borders = true;
    job.audio1 = QStringLiteral("ac3");
    job.audio2 = QStringLiteral("mp3");
    job.resize = JobSettings::Resize{640, 352};
    job.crop = JobSettings::Crop{704, 576, 8, 0, 8, 0};
    job.turbo = true;
    job.del_temp = true;
    job.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    job.edit_avs = true;
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, job));

    // Sizes are shown as bytes and as megabytes: 1468006400 / 1048576 = 1400, printed with two
    // decimals. The conversion line joins the mode and the bitrate.
    EXPECT_EQ(header(path),
              (QStringList{"**06.05.2024 21:00:09**  Getting informations...", ""} +
               withEmptyLines({
                   " - OS info: Debian GNU/Linux 12 (bookworm)/(Kernel 6.1.0-18-amd64)",
                   " - Ombrel version: 0.1.0",
                   " - VirtualDubMod version: 1.5.10.2",
                   " - XviD version: 1.3.7 final",
                   " - AviSynth version: N/A",
                   " - Turbo mode: yes",
                   " - B-VOPs disabled: no",
                   " - Input file: /films/film.avi",
                   " - Output file: /films/film_new.avi",
                   " - Input size: 1468006400 bytes / 1400.00 MB",
                   " - Total frames: 143856",
                   " - FPS: 23.976",
                   " - Source compressor: XviD",
                   " - Source resolution: 640x272",
                   " - Target size: 700 MB",
                   " - Target resolution: 640x352",
                   " - Audio 1: ac3",
                   " - Audio 2: mp3",
                   " - Audio conversion: yes (VBR 128 kb/s)",
                   " - Subtitles: /films/film.ass",
                   " - Cropping: yes",
                   " - Borders: yes",
                   " - Logo: yes",
                   " - Process priority: Idle",
                   " - Delete temporary files: yes",
                   " - Delete source file: no",
                   " - Edit AVS script: yes",
               })));
}

TEST(LogHeader, AJobWithoutAudioShowsItsVideoAndXvidTargetSizes) {
    QTemporaryDir dir;
    JobSettings job = plainJob();
    job.source_size = 123456789;
    job.new_avi_size = QStringLiteral("95");
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, job));

    // With ',' as the format's first character, the decimal mark becomes a comma: 123456789 /
    // 1048576 = 117.737..., shown as 117,74.
    const QStringList lines = header(path, NumberFormat{u',', u'.'});
    // Returns the first line that starts with the given text, or an empty string when none does. "
    // - Audio" also starts the conversion line, so this relies on the stream line coming first.
    const auto at = [&](const char* start) {
        for (const QString& line : lines) {
            if (line.startsWith(QString::fromLatin1(start))) {
                return line;
            }
        }
        return QString();
    };
    EXPECT_EQ(at(" - Input size: "), QStringLiteral(" - Input size: 123456789 bytes / 117,74 MB"));
    EXPECT_EQ(at(" - Video size: "), QStringLiteral(" - Video size: 123456789 bytes / 117,74 MB"));
    // The 95 MB target is given in kilobytes: 95 × 1024 = 97280.
    EXPECT_EQ(at(" - XviD target size: "), QStringLiteral(" - XviD target size: 97280 Kbytes"));
    EXPECT_EQ(at(" - Audio"), QStringLiteral(" - Audio: no audio stream"));
    EXPECT_EQ(at(" - Audio conversion"), QStringLiteral(" - Audio conversion: no"));
    EXPECT_EQ(at(" - Subtitles"), QStringLiteral(" - Subtitles: no"));
    // With no resize set, the target-resolution line is left out altogether.
    EXPECT_EQ(at(" - Target resolution"), QString());
    // The two lines stand after the source resolution and around the target size.
    const qsizetype resolution = lines.indexOf(QStringLiteral(" - Source resolution: 640x272"));
    // The eight lines are four details, each followed by its empty line.
    EXPECT_EQ(lines.mid(resolution, 8),
              (QStringList{" - Source resolution: 640x272", "",
                           " - Video size: 123456789 bytes / 117,74 MB", "",
                           " - Target size: 95 MB", "", " - XviD target size: 97280 Kbytes", ""}));
}

TEST(LogHeader, OneStreamHasNoNumberAndMissingFlagsReadAsTheReaderSays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    // A damaged job file: no borders, turbo or del_source line.
    ASSERT_TRUE(
        writeTextFile(path, {"[data]", "source=/films/film.avi", "output=/films/film_new.avi",
                             "source_size=1048576", "audio1=mp3", "firstAudio=TRUE",
                             "secondAudio=N", "convert_audio=FALSE", "priority=Normal"}));
    // The file names one audio stream, so the stream line has no number. The missing flags show
    // the values the reader gives to absent keys.
    const QStringList lines = header(path);
    EXPECT_TRUE(lines.contains(QStringLiteral(" - Audio: mp3")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" - Input size: 1048576 bytes / 1.00 MB")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" - Borders: yes")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" - Turbo mode: yes")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" - Delete source file: no")));
    // With an audio stream the video-size line is left out, unlike in the job without audio above.
    EXPECT_FALSE(lines.contains(QStringLiteral(" - Video size: 1048576 bytes / 1.00 MB")));
}

TEST(LogHeader, MegabytesHaveTwoDecimalsAndAnExponentPastSixDigits) {
    const NumberFormat c = NumberFormat::c();
    EXPECT_EQ(megabytesText(87208192, c), QStringLiteral("83.17"));
    EXPECT_EQ(megabytesText(734003200, c), QStringLiteral("700.00"));
    EXPECT_EQ(megabytesText(0, c), QStringLiteral("0.00"));
    // 1234567 MB has seven integer digits, so it is shown with six significant digits and an
    // exponent instead of two decimals.
    EXPECT_EQ(megabytesText(1048576.0 * 1234567, c), QStringLiteral("1.23457E+06"));
}

} // namespace
} // namespace ombrel
