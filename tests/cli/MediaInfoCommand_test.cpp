/*
 * Runs the info command through UserHome on a Matroska film and an AVI clip, and checks the
 * container and per-track details printed as text and as JSON. The clips are made once per suite,
 * and only when every needed encoder is present. Otherwise the paths stay empty and SetUp skips
 * each test, naming what is missing. The film carries H.264 video, two AAC tracks with languages
 * (the first marked default, the second titled) and one SRT subtitle track.
 */
#include "cli/UserHome.h"
#include "media/MediaClips.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

class MediaInfoCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        // Returning early leaves matroska and avi empty, which SetUp turns into a skip.
        if (!missingEncoder({"libx264", "aac", "srt", "mpeg4"}).isEmpty()) {
            return;
        }
        // The subtitles are written first so they can be given to the encoder as a further input
        // and mapped as input 3.
        const QString subtitles = clips->path("subtitles.srt");
        if (!writeText(subtitles, subRipText)) {
            return;
        }
        // Two audio tracks, the second titled, and a subtitle track, in a container that stores
        // no frame count.
        matroska = clips->generate("film.mkv", testPicture(2, "320x240") + sineTone(2, 48000) +
                                                   sineTone(2, 44100, 880) +
                                                   QStringList{"-i",
                                                               subtitles,
                                                               "-map",
                                                               "0",
                                                               "-map",
                                                               "1",
                                                               "-map",
                                                               "2",
                                                               "-map",
                                                               "3",
                                                               "-c:v",
                                                               "libx264",
                                                               "-preset",
                                                               "ultrafast",
                                                               "-c:a",
                                                               "aac",
                                                               "-c:s",
                                                               "srt",
                                                               "-metadata:s:a:0",
                                                               "language=eng",
                                                               "-metadata:s:a:1",
                                                               "language=deu",
                                                               "-metadata:s:a:1",
                                                               "title=Kommentar",
                                                               "-metadata:s:s:0",
                                                               "language=fra",
                                                               "-disposition:a:0",
                                                               "default",
                                                               "-disposition:a:1",
                                                               "0"});
        // The AVI is made even if the film failed, but SetUp runs the tests only when both paths
        // are set.
        avi = clips->generate("clip.avi", testPicture(2) + QStringList{"-c:v", "mpeg4"});
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    // Runs before each test. GTEST_SKIP marks the test skipped, not failed, when either clip is
    // missing.
    void SetUp() override {
        if (matroska.isEmpty() || avi.isEmpty()) {
            GTEST_SKIP() << "the clips could not be made: "
                         << missingEncoder({"libx264", "aac", "srt", "mpeg4"}).toStdString();
        }
    }

    // Each call builds its own UserHome and runs the info command with the given arguments.
    static CliRun runInfo(const QStringList& arguments) {
        return UserHome().run(QStringList{"info"} + arguments);
    }

    static ClipFolder* clips;
    static QString matroska, avi;
};

ClipFolder* MediaInfoCommand::clips = nullptr;
QString MediaInfoCommand::matroska, MediaInfoCommand::avi;

TEST_F(MediaInfoCommand, PrintsTheContainerAndEveryTrackWithTheFramesCounted) {
    const CliRun run = runInfo({matroska});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    // Two seconds at 25 frames a second give the 50 frames counted. The text panel names only the
    // chosen track as 1st audio, although the file has two.
    for (const char* expected : {
             "  Title:            film",
             "  Time:             00:00:02",
             "  Frames:           50",
             "  Resolution:       320 x 240",
             "  MPEG-4 codec:     H.264",
             "  1st audio",
             "    Type:           aac",
             "    Channels:       1 (mono)",
             "  Container:        matroska,webm",
             "  Display size:     320 x 240",
             "  Rotation:         0 degrees",
             "  Variable rate:    no",
             "  Frame count:      exact",
             "  Subtitle track 1: SRT, text, fra",
         }) {
        EXPECT_TRUE(lines.contains(expected)) << expected << "\n" << run.out.toStdString();
    }
    EXPECT_FALSE(run.out.contains("2nd audio"));
    // Bitrate and size depend on the encoder, so the track lines match them as digits.
    // MultilineOption lets ^ and $ match at each line. The first track is default and is the one
    // chosen; the second shows its title in quotes.
    const QRegularExpression first("^  Audio track 1:    AAC, 1 \\(mono\\), 48000 Hz, \\d+ kb/s, "
                                   "\\d+\\.\\d\\d MB, eng, default, 1st audio$",
                                   QRegularExpression::MultilineOption);
    EXPECT_TRUE(first.match(run.out).hasMatch()) << run.out.toStdString();
    const QRegularExpression second("^  Audio track 2:    AAC, 1 \\(mono\\), 44100 Hz, \\d+ kb/s, "
                                    "\\d+\\.\\d\\d MB, deu, \"Kommentar\"$",
                                    QRegularExpression::MultilineOption);
    EXPECT_TRUE(second.match(run.out).hasMatch()) << run.out.toStdString();

    // Asked not to count, it says the count is an estimate.
    const CliRun estimated = runInfo({"--quick", matroska});
    EXPECT_EQ(estimated.exitCode, 0);
    EXPECT_TRUE(estimated.out.contains("\n  Frame count:      estimated\n"))
        << estimated.out.toStdString();
}

TEST_F(MediaInfoCommand, AddsTheTracksToTheJsonProperties) {
    // Two files in one run give a JSON array of two results in argument order.
    const CliRun run = runInfo({"--json", matroska, avi});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 2) << run.out.toStdString();

    const QJsonObject film = results[0].toObject()["properties"].toObject();
    EXPECT_EQ(film["container"].toString(), "matroska,webm");
    EXPECT_EQ(film["codec"].toString(), "H.264");
    EXPECT_EQ(film["width"].toInt(), 320);
    EXPECT_EQ(film["displayWidth"].toInt(), 320);
    EXPECT_EQ(film["displayHeight"].toInt(), 240);
    EXPECT_EQ(film["rotation"].toInt(), 0);
    EXPECT_FALSE(film["variableFrameRate"].toBool());
    EXPECT_TRUE(film["framesExact"].toBool());
    // framesExact with a total of 50 shows that the frames were counted. The handler code is empty
    // for this container.
    EXPECT_EQ(film["totalFrames"].toInt(), 50);
    EXPECT_EQ(film["handlerCode"].toString(), "");
    const QJsonArray audio = film["audio"].toArray();
    ASSERT_EQ(audio.size(), 2);
    const QJsonObject english = audio[0].toObject();
    EXPECT_EQ(english["codec"].toString(), "AAC");
    EXPECT_EQ(english["format"].toString(), "aac");
    EXPECT_EQ(english["language"].toString(), "eng");
    EXPECT_EQ(english["title"].toString(), "");
    EXPECT_TRUE(english["default"].toBool());
    EXPECT_EQ(english["sampleRate"].toInt(), 48000);
    // chosen is 1 for the track the panel uses and 0 for the other.
    EXPECT_EQ(english["chosen"].toInt(), 1);
    const QJsonObject german = audio[1].toObject();
    EXPECT_EQ(german["language"].toString(), "deu");
    EXPECT_EQ(german["title"].toString(), "Kommentar");
    EXPECT_FALSE(german["default"].toBool());
    EXPECT_EQ(german["chosen"].toInt(), 0);
    const QJsonArray subtitles = film["subtitles"].toArray();
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_EQ(subtitles[0].toObject()["codec"].toString(), "SRT");
    EXPECT_EQ(subtitles[0].toObject()["language"].toString(), "fra");
    EXPECT_EQ(subtitles[0].toObject()["kind"].toString(), "text");
    // The panel shows the chosen track alone.
    EXPECT_EQ(results[0].toObject()["panel"].toObject()["audio"].toArray().size(), 1);

    // An AVI is shown as stored, at a steady rate, every frame counted by its index.
    const QJsonObject clip = results[1].toObject()["properties"].toObject();
    EXPECT_EQ(clip["container"].toString(), "avi");
    EXPECT_EQ(clip["displayWidth"].toInt(), clip["width"].toInt());
    EXPECT_EQ(clip["displayHeight"].toInt(), clip["height"].toInt());
    EXPECT_EQ(clip["rotation"].toInt(), 0);
    EXPECT_FALSE(clip["variableFrameRate"].toBool());
    EXPECT_TRUE(clip["framesExact"].toBool());
    EXPECT_TRUE(clip["subtitles"].toArray().isEmpty());
    // Unlike the Matroska film, the AVI reports a handler code.
    EXPECT_EQ(clip["handlerCode"].toString(), "FMP4");
}

TEST_F(MediaInfoCommand, ExplainsARefusalAndExitsWithOne) {
    // 4096 identical bytes under an .mp4 name, which FFmpeg cannot open.
    const QString noise = clips->path("noise.mp4");
    ASSERT_TRUE(writeText(noise, QByteArray(4096, '\x5a')));
    const CliRun run = runInfo({noise, matroska});
    EXPECT_EQ(run.exitCode, 1);
    // Refusing the first file does not stop the second, which is still printed.
    EXPECT_TRUE(run.out.startsWith(matroska + "\n"));
    // Standard error holds exactly this one line: program name, path, the message, and FFmpeg's
    // own reason in parentheses.
    EXPECT_EQ(run.err, "ombrel-cli: " + noise +
                           ": This file cannot be read as a video. (FFmpeg cannot open the file: "
                           "Invalid data found when processing input)\n");
}

} // namespace
} // namespace ombrel
