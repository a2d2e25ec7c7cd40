/*
 * Checks the job file in both directions. writeJobFile and jobFileLines turn a JobSettings into a
 * "[data]" header and key=value lines, which are written with CRLF endings. JobFileReader looks
 * keys up by name and falls back to a default for missing or unreadable values. readJobSettings
 * builds these lookups back into a JobSettings that compares equal to the one written. Optional
 * groups (subtitles, logo, audio streams, resize, crop, audio conversion) add keys only when set,
 * so a plain job has 27 lines and a full one 42. Hand-edited files pin down each fallback, and the
 * line helpers cover reading raw lines.
 */
#include "jobs/JobFile.h"

#include "jobs/SampleJob.h"
#include "platform/NumberFormat.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {

// A job that differs shows as its job file.
static void PrintTo(const JobSettings& job, std::ostream* out) {
    *out << '\n' << jobFileLines(job).join(u'\n').toStdString();
}

namespace {

// Gives an empty array when the file can't be opened, so a file that was never written fails the
// byte comparison rather than stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using test::plainJob;

TEST(JobFile, APlainJobHasTheHeaderAndTheTwentySixUnconditionalKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, plainJob()));
    const QByteArray expected = "[data]\r\n"
                                "VDM_path=/opt/ombrel/VirtualDubMod/VirtualDubMod\r\n"
                                "VDM_version=1.5.10.2\r\n"
                                "XviD_version=1.3.7 final\r\n"
                                "AVS_version=N/A\r\n"
                                "borders=FALSE\r\n"
                                "source=/films/film.avi\r\n"
                                "output=/films/film_new.avi\r\n"
                                "temp_dir=/films/film_new.avi_Ombrel_temp\r\n"
                                "new_avi_size=700\r\n"
                                "source_size=1468006400\r\n"
                                "source_encoder=XviD\r\n"
                                "frames=143856\r\n"
                                "source_width=640\r\n"
                                "source_height=272\r\n"
                                "fps=23.976\r\n"
                                "time=6000\r\n"
                                "firstAudio=FALSE\r\n"
                                "secondAudio=FALSE\r\n"
                                "turbo=FALSE\r\n"
                                "del_source=FALSE\r\n"
                                "XviD_status=FALSE\r\n"
                                "del_temp=TRUE\r\n"
                                "disable_bvops=FALSE\r\n"
                                "priority=Idle\r\n"
                                "convert_audio=FALSE\r\n"
                                "edit_avs=FALSE\r\n";
    // Comparing raw bytes pins the CRLF endings, the key order and the exact spelling of TRUE and
    // FALSE all at once.
    EXPECT_EQ(readAll(path), expected);
    // 27 is the header plus 26 keys. borders and every flag appear even when false, while the
    // subtitle, logo, audio, resize, crop and mp3 keys stay out until their group is set.
    EXPECT_EQ(jobFileLines(plainJob()).size(), 27);
}

// Every optional group is set, so each conditional key shows where it falls between the fixed
// ones: for example audio1 and audio2 after source_encoder, and the resize then crop keys after
// source_height.
TEST(JobFile, AFullJobWritesAllFortyOneKeysInOrder) {
    JobSettings job = plainJob();
    job.subtitles =
        JobSettings::Subtitles{QStringLiteral("/films/film_new.avi_Ombrel_temp/subtitles.SRT"),
                               QStringLiteral("/home/ann/subs/film é.SRT")};
    job.logo = QStringLiteral(
        "logo(10, 20, 200, 0, 0, 0, 225, 0, \"/pics/logo.bmp\", 0, 0, 100, 0, 10, 90, 10)");
    job.borders = true;
    job.audio1 = QStringLiteral("ac3");
    job.audio2 = QStringLiteral("mp3");
    job.resize = JobSettings::Resize{512, 288};
    job.crop = JobSettings::Crop{624, 256, 8, 8, 8, 8};
    job.turbo = true;
    job.del_source = true;
    job.XviD_status = true;
    job.disable_bvops = true;
    job.priority = QStringLiteral("Real Time");
    job.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("ABR"), QStringLiteral("128")};
    job.edit_avs = true;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, job));
    const QByteArray expected =
        "[data]\r\n"
        "VDM_path=/opt/ombrel/VirtualDubMod/VirtualDubMod\r\n"
        "VDM_version=1.5.10.2\r\n"
        "XviD_version=1.3.7 final\r\n"
        "AVS_version=N/A\r\n"
        "subtitles_omx=/films/film_new.avi_Ombrel_temp/subtitles.SRT\r\n"
        "subtitles_home=/home/ann/subs/film \xc3\xa9.SRT\r\n"
        "logo=logo(10, 20, 200, 0, 0, 0, 225, 0, \"/pics/logo.bmp\", 0, 0, 100, 0, 10, 90, 10)\r\n"
        "borders=TRUE\r\n"
        "source=/films/film.avi\r\n"
        "output=/films/film_new.avi\r\n"
        "temp_dir=/films/film_new.avi_Ombrel_temp\r\n"
        "new_avi_size=700\r\n"
        "source_size=1468006400\r\n"
        "source_encoder=XviD\r\n"
        "audio1=ac3\r\n"
        "audio2=mp3\r\n"
        "frames=143856\r\n"
        "source_width=640\r\n"
        "source_height=272\r\n"
        "new_width=512\r\n"
        "new_height=288\r\n"
        "crop_width=624\r\n"
        "crop_height=256\r\n"
        "crop_left=8\r\n"
        "crop_top=8\r\n"
        "crop_right=8\r\n"
        "crop_bottom=8\r\n"
        "fps=23.976\r\n"
        "time=6000\r\n"
        "firstAudio=TRUE\r\n"
        "secondAudio=TRUE\r\n"
        "turbo=TRUE\r\n"
        "del_source=TRUE\r\n"
        "XviD_status=TRUE\r\n"
        "del_temp=TRUE\r\n"
        "disable_bvops=TRUE\r\n"
        "priority=Real Time\r\n"
        "convert_audio=TRUE\r\n"
        "mp3_enc_mode=ABR\r\n"
        "mp3_enc_bitrate=128\r\n"
        "edit_avs=TRUE\r\n";
    // The user's subtitle path is written as UTF-8, so é takes two bytes, and the quotes inside
    // the logo text pass through unescaped.
    EXPECT_EQ(readAll(path), expected);
}

TEST(JobFile, OneAudioStreamWritesTheFirstLineOnly) {
    JobSettings job = plainJob();
    job.audio1 = QStringLiteral("mp3");
    const QStringList lines = jobFileLines(job);
    EXPECT_TRUE(lines.contains(QStringLiteral("audio1=mp3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("firstAudio=TRUE")));
    EXPECT_TRUE(lines.contains(QStringLiteral("secondAudio=FALSE")));
    // Joining the lines and searching for "audio2=" catches the key even if it were written with
    // an empty value.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("audio2=")));
}

// Writes raw bytes to one file in a fresh temporary folder, so the reader can be fed text the
// writer would never produce.
class JobFileReaderTest : public ::testing::Test {
protected:
    JobFileReader read(const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("job.job"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing before building the reader puts the written bytes on disk before it opens the
        // path; each call overwrites the same file.
        file.close();
        return JobFileReader(path);
    }
    QTemporaryDir dir;
};

TEST_F(JobFileReaderTest, ReadsWhatTheWriterWrote) {
    JobSettings job = plainJob();
    job.crop = JobSettings::Crop{624, 256, 8, 8, 8, 8};
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, job));
    const JobFileReader reader(path);
    EXPECT_EQ(reader.readString(QStringLiteral("source")), job.source);
    EXPECT_EQ(reader.readString(QStringLiteral("XviD_version")), QStringLiteral("1.3.7 final"));
    // 1468006400 still fits a signed 32-bit integer, whose largest value is 2147483647, so it
    // reads back exactly.
    EXPECT_EQ(reader.readInteger(QStringLiteral("source_size")), 1468006400);
    EXPECT_EQ(reader.readInteger(QStringLiteral("crop_left")), 8);
    EXPECT_TRUE(reader.valueExists(QStringLiteral("crop_width")));
    EXPECT_FALSE(reader.valueExists(QStringLiteral("new_width")));
    EXPECT_FALSE(reader.readBoolean(QStringLiteral("turbo")));
    EXPECT_TRUE(reader.readBoolean(QStringLiteral("del_temp")));
    // A missing key reads as an empty string and as the integer 0.
    EXPECT_EQ(reader.readString(QStringLiteral("new_width")), QString());
    EXPECT_EQ(reader.readInteger(QStringLiteral("new_width")), 0);
}

// The fallback depends on the key: turbo becomes true and del_source false for an unknown word, an
// empty value or a missing key. Only the six words listed decide either way.
TEST_F(JobFileReaderTest, ReadsTheSixBooleanWordsAndFallsBackSafely) {
    const struct {
        const char* value; // nullptr: the key is missing
        bool turbo;
        bool delSource;
    } cases[] = {
        {"TRUE", true, true},    {"YES", true, true},  {"Y", true, true},
        {"FALSE", false, false}, {"NO", false, false}, {"N", false, false},
        {"maybe", true, false},  {"", true, false},    {nullptr, true, false},
    };
    // Each case writes a new file with both keys set to the same word, or neither key when the
    // value is nullptr.
    for (const auto& c : cases) {
        QByteArray text = "[data]\r\n";
        if (c.value) {
            text += QByteArray("turbo=") + c.value + "\r\ndel_source=" + c.value + "\r\n";
        }
        const JobFileReader reader = read(text);
        EXPECT_EQ(reader.readBoolean(QStringLiteral("turbo")), c.turbo)
            << (c.value ? c.value : "missing");
        EXPECT_EQ(reader.readBoolean(QStringLiteral("del_source")), c.delSource)
            << (c.value ? c.value : "missing");
    }
}

// A file that doesn't exist reads like one with no keys. del_source stays false and del_temp true,
// so a broken job never deletes the source.
TEST_F(JobFileReaderTest, AMissingFileReadsEmptyAndNeverDeletesTheSource) {
    const JobFileReader reader(dir.filePath(QStringLiteral("gone.job")));
    EXPECT_FALSE(reader.valueExists(QStringLiteral("source")));
    EXPECT_EQ(reader.readInteger(QStringLiteral("frames")), 0);
    EXPECT_FALSE(reader.readBoolean(QStringLiteral("del_source")));
    EXPECT_TRUE(reader.readBoolean(QStringLiteral("del_temp")));
}

TEST_F(JobFileReaderTest, ReadsOnlyTheDataSectionWithKeysInAnyCase) {
    // The section name matches in any case, spaces around '=' are dropped, keys match in any case,
    // and the first of two equal keys wins: 250, not 9.
    const JobFileReader reader = read("[other]\nframes=1\n[DATA]\nFrames = 250\nframes=9\n");
    EXPECT_EQ(reader.readInteger(QStringLiteral("frames")), 250);
    // The second argument picks another section; a section that isn't there reads as 0.
    EXPECT_EQ(reader.readInteger(QStringLiteral("frames"), QStringLiteral("other")), 1);
    EXPECT_EQ(reader.readInteger(QStringLiteral("frames"), QStringLiteral("missing")), 0);
}

// Unlike the writer test, del_temp is false and the four crop sides all differ, so a reader that
// swapped two sides or lost a false flag would not compare equal.
JobSettings fullJob() {
    JobSettings job = plainJob();
    job.subtitles = JobSettings::Subtitles{QStringLiteral("/films/film_new.avi_Ombrel_temp/s.SRT"),
                                           QStringLiteral("/home/ann/subs/film \u00e9.SRT")};
    job.logo = QStringLiteral("logo(10, 20, 200, 0, 0, 0, 225, 0, \"/pics/l.bmp\", 0, 0)");
    job.borders = true;
    job.audio1 = QStringLiteral("ac3");
    job.audio2 = QStringLiteral("mp3");
    job.resize = JobSettings::Resize{512, 288};
    job.crop = JobSettings::Crop{624, 256, 8, 6, 4, 2};
    job.turbo = true;
    job.del_source = true;
    job.XviD_status = true;
    job.del_temp = false;
    job.disable_bvops = true;
    job.priority = QStringLiteral("Real Time");
    job.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("ABR"), QStringLiteral("128")};
    job.edit_avs = true;
    return job;
}

// The jobs cover a default JobSettings, the plain job, one audio stream, empty texts (an empty
// audio1 differs from a missing one) and the full job. Each is written to the same path and must
// read back equal.
TEST_F(JobFileReaderTest, ReadingGivesBackWhatTheWriterWrote) {
    JobSettings oneStream = plainJob();
    oneStream.audio1 = QStringLiteral("wav");
    JobSettings emptyTexts = plainJob();
    emptyTexts.audio1 = QString();
    emptyTexts.logo = QString();
    emptyTexts.new_avi_size = QString();
    const JobSettings jobs[] = {JobSettings{}, plainJob(), oneStream, emptyTexts, fullJob()};
    for (const JobSettings& job : jobs) {
        const QString path = dir.filePath(QStringLiteral("film_new.job"));
        ASSERT_TRUE(writeJobFile(path, job));
        EXPECT_EQ(readJobSettings(JobFileReader(path)), job);
    }
}

// A job file edited by hand or damaged: each key reads as the stages have always read it.
struct OddJobFile {
    const char* what;
    QStringList lines; // after "[data]"
    // Called with the JobSettings read from the file, so each case states only what it cares
    // about.
    std::function<void(const JobSettings&)> expect;
};

TEST_F(JobFileReaderTest, AnOddJobFileReadsAsTheStagesHaveAlwaysReadIt) {
    // A format whose decimal separator is a comma; the cases below show it reads "700,5" as 700.5
    // where the C format gives 0.
    const NumberFormat comma{u',', u'.'};
    const OddJobFile files[] = {
        {"nothing at all",
         {},
         [](const JobSettings& job) {
             EXPECT_EQ(job.source, QString());
             EXPECT_EQ(job.priority, QString()); // not the writer's "Normal"
             // A missing number keeps an empty text and reads as 0.
             EXPECT_EQ(job.frames.text(), QString());
             EXPECT_EQ(job.frames.value(), 0);
             // Every flag but del_source falls back to true: the streams are there, unnamed.
             EXPECT_EQ(job.audio1, QString());
             EXPECT_EQ(job.audio2, QString());
             // convert_audio falls back to true, so a conversion exists but its mode is empty.
             ASSERT_TRUE(job.audioConversion);
             EXPECT_EQ(job.audioConversion->mode, QString());
             EXPECT_TRUE(job.turbo && job.borders && job.del_temp && job.edit_avs);
             EXPECT_FALSE(job.del_source);
             // Each group is decided by its first key, and none are present, so all four stay
             // empty.
             EXPECT_FALSE(job.subtitles || job.logo || job.resize || job.crop);
         }},
        {"keys in any case, the first of two equal ones wins",
         {"SOURCE = /films/a.avi", "source=/films/b.avi", "Del_Source=yes", "del_source=N"},
         [](const JobSettings& job) {
             // The spaced, upper-case "SOURCE" is the first source key and wins. "yes" in mixed
             // case on the first del_source key makes it true despite the later "N".
             EXPECT_EQ(job.source, QStringLiteral("/films/a.avi"));
             EXPECT_TRUE(job.del_source);
         }},
        {"words no boolean knows",
         {"turbo=maybe", "del_source=maybe", "edit_avs=", "XviD_status=y", "del_temp=no"},
         [](const JobSettings& job) {
             // An unknown word keeps each key's own fallback: true for turbo and edit_avs, false
             // for del_source. Lower-case "y" and "no" still count as words.
             EXPECT_TRUE(job.turbo);
             EXPECT_FALSE(job.del_source);
             EXPECT_TRUE(job.edit_avs);
             EXPECT_TRUE(job.XviD_status);
             EXPECT_FALSE(job.del_temp);
         }},
        {"the flags decide the streams and the conversion, not their keys",
         {"firstAudio=FALSE", "audio1=ac3", "secondAudio=TRUE", "convert_audio=NO",
          "mp3_enc_mode=CBR"},
         [](const JobSettings& job) {
             // firstAudio=FALSE drops audio1 even though its key is there. secondAudio=TRUE with
             // no audio2 key gives an empty name, and convert_audio=NO drops the conversion
             // despite mp3_enc_mode.
             EXPECT_EQ(job.audio1, std::nullopt);
             EXPECT_EQ(job.audio2, QString());
             EXPECT_EQ(job.audioConversion, std::nullopt);
         }},
        {"numbers that are not numbers keep their text",
         {"frames=12abc", "source_width=0640", "source_size=1.5e3", "crop_width=704"},
         [](const JobSettings& job) {
             // Text and value are kept apart: "12abc" and "1.5e3" give 0, "0640" gives 640 but
             // keeps its leading zero. crop exists through crop_width alone, and its missing left
             // side is empty text and 0.
             EXPECT_EQ(job.frames.text(), QStringLiteral("12abc"));
             EXPECT_EQ(job.frames.value(), 0);
             EXPECT_EQ(job.source_width.text(), QStringLiteral("0640"));
             EXPECT_EQ(job.source_width.value(), 640);
             EXPECT_EQ(job.source_size.value(), 0);
             ASSERT_TRUE(job.crop);
             EXPECT_EQ(job.crop->width.value(), 704);
             EXPECT_EQ(job.crop->left.text(), QString());
             EXPECT_EQ(job.crop->left.value(), 0);
         }},
        {"a group goes by its first key",
         {"new_height=288", "subtitles_home=/films/film.srt", "crop_left=8"},
         [](const JobSettings& job) { EXPECT_FALSE(job.resize || job.subtitles || job.crop); }},
        {"the subtitle copy without the user's file",
         {"subtitles_omx=/films/x_Ombrel_temp/subtitles.srt", "new_width=640"},
         [](const JobSettings& job) {
             // subtitles_omx alone makes the group, with no home path. new_width alone makes a
             // resize whose height is empty.
             ASSERT_TRUE(job.subtitles);
             EXPECT_EQ(job.subtitles->copy, QStringLiteral("/films/x_Ombrel_temp/subtitles.srt"));
             EXPECT_EQ(job.subtitles->home, std::nullopt);
             ASSERT_TRUE(job.resize);
             EXPECT_EQ(job.resize->height.text(), QString());
         }},
        {"a target size with decimals is no whole number of megabytes",
         {"new_avi_size=700,5", "source_size=1,5", "temp_dir=/films/x_Ombrel_temp//"},
         [&](const JobSettings& job) {
             // "700,5" is no whole number of megabytes, so the whole value is 0. Only the comma
             // format reads it as 700.5. The working folder loses its trailing slashes.
             EXPECT_EQ(job.targetWholeMegabytes(), 0);
             EXPECT_DOUBLE_EQ(job.targetMegabytes(comma), 700.5);
             EXPECT_DOUBLE_EQ(job.targetMegabytes(NumberFormat::c()), 0);
             EXPECT_DOUBLE_EQ(job.sourceBytes(comma), 1.5);
             EXPECT_EQ(job.workingFolder(), QStringLiteral("/films/x_Ombrel_temp"));
         }},
        {"a whole target size reads the same both ways",
         {"new_avi_size=700"},
         [&](const JobSettings& job) {
             // A whole number reads as 700 both as whole megabytes and through the comma format.
             EXPECT_EQ(job.targetWholeMegabytes(), 700);
             EXPECT_DOUBLE_EQ(job.targetMegabytes(comma), 700);
         }},
    };
    for (const OddJobFile& file : files) {
        // Names the failing case, since every case reuses the same file path.
        SCOPED_TRACE(file.what);
        const QString path = dir.filePath(QStringLiteral("odd.job"));
        ASSERT_TRUE(writeTextFile(path, QStringList{QStringLiteral("[data]")} + file.lines));
        file.expect(readJobSettings(JobFileReader(path)));
    }
}

TEST(JobFileLines, TheQueueTakesTheLastMatchingLineAfterAFixedCount) {
    const QStringList lines = {
        QStringLiteral("[data]"),
        QStringLiteral("subtitles_omx=/a/first.srt"),
        QStringLiteral("temp_dir=/films/one_Ombrel_temp"),
        QStringLiteral("subtitles_omx=/films/x.avi_Ombrel_temp/subtitles.ass"),
        QStringLiteral("temp_dir=/films/film_new.avi_Ombrel_temp"),
    };
    // With two of each key, both helpers return the later value, unlike JobFileReader, which keeps
    // the first. A header alone gives an empty string.
    EXPECT_EQ(subtitlesCopyFromLines(lines),
              QStringLiteral("/films/x.avi_Ombrel_temp/subtitles.ass"));
    EXPECT_EQ(workingFolderFromLines(lines), QStringLiteral("/films/film_new.avi_Ombrel_temp"));
    EXPECT_EQ(subtitlesCopyFromLines({QStringLiteral("[data]")}), QString());
}

TEST(JobFileLines, ReadsTheLinesOfAWrittenJobFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, plainJob()));
    const QStringList lines = readJobFileLines(path);
    // The lines read back carry no CRLF and equal what jobFileLines made, and a missing file gives
    // an empty list.
    EXPECT_EQ(lines, jobFileLines(plainJob()));
    EXPECT_EQ(workingFolderFromLines(lines), QStringLiteral("/films/film_new.avi_Ombrel_temp"));
    EXPECT_TRUE(readJobFileLines(dir.filePath(QStringLiteral("none.job"))).isEmpty());
}

} // namespace
} // namespace ombrel
