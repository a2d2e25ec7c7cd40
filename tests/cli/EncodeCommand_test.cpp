/*
 * Runs the built ombrel-cli encode command as a child process on clips made once per suite, and
 * checks its exit codes, printed lines, the files it leaves and the log it writes. Each test gets
 * a fresh temporary home: start points the configuration and data folders into it and makes it the
 * working folder, so no run sees another test's settings. run waits for the process and gathers
 * its exit code and both output streams. probe asks ffprobe for JSON about a file, and logMessages
 * pulls the message text out of a log. The interrupt test calls start itself so it can read output
 * while the job runs.
 */
#include "jobs/BitmapFiles.h"
#include "source/TestClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

// ombrel-cli with settings and application data of the test's own.
class EncodeCommand : public testing::Test {
protected:
    // Made once for every test in the suite from four seconds of test picture and tone, with
    // MPEG-4 video and MP3 sound; each test checks the path is not empty before using it.
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        clip = clips->generate("clip.avi", testPicture(4, "320x240") + sineTone(4) +
                                               QStringList{"-c:v", "mpeg4", "-q:v", "3", "-c:a",
                                                           "libmp3lame", "-b:a", "128k"});
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    // Starts ombrel-cli encode and returns without waiting for the end, so a caller can read
    // output while it runs. A failing ASSERT_TRUE here only returns from start; the calling test
    // carries on, and run then reports that the process did not end normally.
    void start(QProcess& cli, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fixed locale keeps the command's output from varying with the machine's locale
        // settings.
        environment.insert("LC_ALL", "C.UTF-8");
        // Settings and application data go under the test's own temporary home, which is deleted
        // with the fixture, so saved state never passes from one test to the next.
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("OMBREL_PROGRAM_DIR", OMBREL_PROGRAM_DIR);
        cli.setProcessEnvironment(environment);
        cli.setWorkingDirectory(home.path());
        cli.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"),
                  QStringList{"encode"} + arguments);
        ASSERT_TRUE(cli.waitForStarted());
    }

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Runs the command to the end, allowing two minutes, and reads both outputs only once it has
    // ended. On a timeout or a crash the failure is recorded, and the Run keeps exitCode -1 with
    // empty out and err, so later checks on it fail as well.
    Run run(const QStringList& arguments) {
        QProcess cli;
        start(cli, arguments);
        Run result;
        if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "ombrel-cli did not end normally";
            return result;
        }
        result.exitCode = cli.exitCode();
        result.out = QString::fromUtf8(cli.readAllStandardOutput());
        result.err = QString::fromUtf8(cli.readAllStandardError());
        return result;
    }

    // Calls ffprobe with JSON output and only errors logged, putting the extra arguments before
    // the file. If ffprobe prints nothing parseable, the result is an empty object whose streams
    // array is empty, so the size checks that follow fail.
    static QJsonObject probe(const QString& file, const QStringList& arguments) {
        QProcess ffprobe;
        ffprobe.start("ffprobe",
                      QStringList{"-v", "error", "-of", "json"} + arguments + QStringList{file});
        EXPECT_TRUE(ffprobe.waitForFinished(60000));
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }

    // Returns the message part of each log line, in order; log lines end in CR LF. A line counts
    // only if it starts with two asterisks and has two asterisks and two spaces after its start.
    // For example, "**ab**  Done" has the mark at 4 and gives "Done". A line whose only mark is at
    // its start gives nothing, because mark must be above 0.
    static QStringList logMessages(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QStringList messages;
        for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n")) {
            const qsizetype mark = line.indexOf("**  ");
            if (line.startsWith("**") && mark > 0) {
                messages << line.mid(mark + 4);
            }
        }
        return messages;
    }

    // Shared by all tests in the suite: SetUpTestSuite creates the folder and TearDownTestSuite
    // deletes it.
    static ClipFolder* clips;
    static QString clip;
    // A new empty folder for each test, removed when the fixture is destroyed at the end of that
    // test.
    QTemporaryDir home;
};

ClipFolder* EncodeCommand::clips = nullptr;
QString EncodeCommand::clip;

TEST_F(EncodeCommand, ReencodesWithEveryPictureToolAndMp3Conversion) {
    ASSERT_FALSE(clip.isEmpty());
    const QString logo = home.filePath("logo.bmp");
    writeBitmap(logo, 32, 16);
    // The subtitles hold two cues with CR LF line ends. The log later shows the script reading a
    // copy in the job's temporary folder, not this file.
    const QString subtitles = home.filePath("subs.srt");
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\r\n00:00:00,500 --> 00:00:02,000\r\nHello\r\n\r\n"
              "2\r\n00:00:02,500 --> 00:00:03,500\r\nWorld\r\n");
    srt.close();
    const QString output = home.filePath("out/film.avi");
    // The output folder must exist first. The expected log and temporary folder both sit beside
    // the output file and take their names from it.
    ASSERT_TRUE(QDir().mkpath(home.filePath("out")));

    // Uses every picture tool at once (crop, resize, borders, logo and subtitles) plus MP3
    // conversion at constant 96 kb/s. --yes answers any question Yes, so the job is not dropped.
    const Run result =
        run({clip, "--size", "1", "--output", output, "--crop", "8,0,8,0", "--resize", "288x160",
             "--borders", "--logo", logo, "--subtitles", subtitles, "--mp3", "CBR:96", "--yes"});
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    // The log is named from the output's base name: out/film.avi gives out/film_Ombrel.log.
    EXPECT_TRUE(
        result.out.contains("film: running...  (log: " + home.filePath("out/film_Ombrel.log")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("film: done"));
    EXPECT_TRUE(result.out.contains("1 file recompressed"));

    // Cropped to 304 x 240, resized to 288 x 160, bands of 28 above and below make 288 x 216.
    const QJsonArray streams =
        probe(output, {"-count_frames", "-show_entries",
                       "stream=codec_type,codec_name,codec_tag_string,width,height,nb_read_frames"})
            .value("streams")
            .toArray();
    // -count_frames decodes every frame, so nb_read_frames is a real count. Equal counts in source
    // and output show that the two passes dropped and added no frames.
    const QJsonArray sourceStreams = probe(clip, {"-count_frames", "-select_streams", "v",
                                                  "-show_entries", "stream=nb_read_frames"})
                                         .value("streams")
                                         .toArray();
    ASSERT_EQ(streams.size(), 2);
    // The video is expected as the first stream and the converted sound as the second.
    const QJsonObject video = streams[0].toObject();
    EXPECT_EQ(video.value("codec_name").toString(), "mpeg4");
    EXPECT_EQ(video.value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(video.value("width").toInt(), 288);
    EXPECT_EQ(video.value("height").toInt(), 216);
    ASSERT_EQ(sourceStreams.size(), 1);
    // ffprobe writes nb_read_frames as a JSON string, so the two counts are compared as text.
    EXPECT_EQ(video.value("nb_read_frames").toString(),
              sourceStreams[0].toObject().value("nb_read_frames").toString());
    EXPECT_EQ(streams[1].toObject().value("codec_name").toString(), "mp3");

    // Milestones that must appear in this order. Other messages may come between them.
    const QStringList expectedOrder{"Getting informations...",
                                    "Saving video stream...",
                                    "Video stream saved.",
                                    "Demuxing audio stream...",
                                    "Audio demuxing finished.",
                                    "Converting audio stream...",
                                    "Audio conversion completed.",
                                    "Analysing video of source with audio stream...",
                                    "Writing the following script:",
                                    "Running first pass...",
                                    "First pass finished.",
                                    "Running second pass...",
                                    "Second pass finished.",
                                    "Muxing streams...",
                                    "Muxing finished.",
                                    "New AVI file created successfully."};
    const QStringList messages = logMessages(home.filePath("out/film_Ombrel.log"));
    qsizetype at = 0;
    // Each message is searched for from just after the previous match. If one is missing, indexOf
    // gives -1 and the expectation fails, while at stays put so the remaining messages are still
    // checked from the same point.
    for (const QString& expected : expectedOrder) {
        const qsizetype found = messages.indexOf(expected, at);
        EXPECT_GE(found, at) << "not in order: " << expected.toStdString();
        at = found < 0 ? at : found + 1;
    }
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("Total working time:"));

    QFile log(home.filePath("out/film_Ombrel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The logged script must hold each filter call. The right and bottom crop margins appear as
    // negatives, the borders add 28 above and below, and textsub reads the subtitles from a folder
    // named after the output file plus _Ombrel_temp.
    for (const QString& line :
         {QString("Crop(8, 0, -8, -0)"), QString("LanczosResize(288,160)"),
          QString("AddBorders(0,28,0,28)"),
          QString("logo(0,0,125,0,0,0,225,0,\"%1\",0,0,250,0,20,250,20)").arg(logo),
          QString("textsub(\"%1\"").arg(home.filePath("out/film.avi_Ombrel_temp/subtitles.srt"))}) {
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
}

TEST_F(EncodeCommand, RefusesAJobWhoseQuestionWasNotAnsweredYes) {
    ASSERT_FALSE(clip.isEmpty());
    // A target twice the source's size asks first.
    const Run result = run({clip, "--size", "9", "--output", home.filePath("big.avi")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("over 100% larger than the source size"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("-> No (give --yes to answer Yes)"));
    EXPECT_TRUE(result.err.contains("no job to run"));
    // Since no job ran, there is neither an output nor a log beside where the output would go.
    EXPECT_FALSE(QFile::exists(home.filePath("big.avi")));
    EXPECT_FALSE(QFile::exists(home.filePath("big_Ombrel.log")));
}

TEST_F(EncodeCommand, ReportsUsageErrorsAndUnreadableSources) {
    // Exit code 2 marks wrong use, here a missing --size and then an odd crop margin. A source
    // that cannot be read gives exit code 1 instead.
    EXPECT_EQ(run({clip}).exitCode, 2);
    EXPECT_EQ(run({clip, "--size", "7", "--crop", "3,0,0,0"}).exitCode, 2);
    const Run missing = run({home.filePath("missing.avi"), "--size", "7"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("It is not a valid AVI file!")) << missing.err.toStdString();
}

TEST_F(EncodeCommand, RefusesALogoOtherThanA24BitBitmapBeforeAnyJob) {
    ASSERT_FALSE(clip.isEmpty());
    // A 32-bit and a 1-bit bitmap, each paired with the bit count the refusal must name.
    // SCOPED_TRACE tags any failure with the pixel format.
    for (const auto& [pixelFormat, bitCount] : {std::pair{"bgra", "32"}, std::pair{"monob", "1"}}) {
        SCOPED_TRACE(pixelFormat);
        const QString logo = home.filePath(QStringLiteral("%1.bmp").arg(pixelFormat));
        // ffmpeg writes one 32 by 16 frame of its test source as a bitmap in the chosen pixel
        // format. A nonzero exit stops the test.
        ASSERT_EQ(QProcess::execute("ffmpeg",
                                    {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=32x16",
                                     "-frames:v", "1", "-pix_fmt", pixelFormat, logo}),
                  0);
        const QString output = home.filePath("logo.avi");
        // --yes is given so that a refusal can only come from the logo check, not from an
        // unanswered question.
        const Run result = run({clip, "--size", "1", "--output", output, "--logo", logo, "--yes"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("You tried to load %1-bit bitmap image.\n"
                                                       "Only 24-bit bitmaps are acceptable!")
                                            .arg(bitCount)))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("ombrel-cli: encode: --logo " + logo + ": not accepted"));
        // The logo is refused before any job exists: nothing is queued, and there is no output, no
        // log and no temporary folder.
        EXPECT_FALSE(result.out.contains("queued")) << result.out.toStdString();
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(home.filePath("logo_Ombrel.log")));
        EXPECT_FALSE(QFileInfo::exists(home.filePath("logo.avi_Ombrel_temp")));
    }
}

TEST_F(EncodeCommand, HelpStatesTheLogoBitCountAndTheResizeLimits) {
    const Run help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // simplified() turns line breaks and runs of spaces into single spaces, so the phrases match
    // however the help text wraps.
    const QString text = help.out.simplified();
    EXPECT_TRUE(text.contains("272 to 720 x 110 to 656")) << help.out.toStdString();
    EXPECT_TRUE(text.contains("only 24-bit bitmaps are accepted")) << help.out.toStdString();
}

TEST_F(EncodeCommand, CtrlCStopsTheRunningJobAsStopDoes) {
    // Thirty seconds at 640 x 480 keeps the job running long enough to be interrupted mid-encode.
    const QString longer = clips->generate(
        "longer.avi", testPicture(30, "640x480") + QStringList{"-c:v", "mpeg4", "-q:v", "2"});
    ASSERT_FALSE(longer.isEmpty());
    QProcess cli;
    start(cli, {longer, "--size", "3", "--output", home.filePath("stopped.avi"), "--yes"});
    QByteArray out;
    // Reads output as it arrives until the job reports it is running. The loop also ends after 60
    // seconds with no new output, and the assertion that follows catches that case.
    while (!out.contains("stopped: running...") && cli.waitForReadyRead(60000)) {
        out += cli.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("stopped: running...")) << out.toStdString();
    ::kill(pid_t(cli.processId()), SIGINT);
    // After SIGINT the result must match a stop: exit code 1, the job reported aborted, the log
    // ending on the abort message, and no output file.
    ASSERT_TRUE(cli.waitForFinished(60000));
    out += cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(out.contains("stopped: aborted")) << out.toStdString();
    EXPECT_TRUE(out.contains("Job aborted by user!"));
    const QStringList messages = logMessages(home.filePath("stopped_Ombrel.log"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), "Job aborted by user.");
    EXPECT_FALSE(QFile::exists(home.filePath("stopped.avi")));
    // No runner is left behind.
    QProcess pgrep;
    // pgrep -f matches the full command line, so any process still using the job's temporary
    // folder would be listed. Empty output means none remain.
    pgrep.start("pgrep", {"-f", home.filePath("stopped.avi_Ombrel_temp")});
    pgrep.waitForFinished();
    EXPECT_TRUE(pgrep.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace ombrel
