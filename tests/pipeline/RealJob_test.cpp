#include "JobPipelineFixture.h"

#include "platform/TextFile.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace ombrel::testing_pipeline {
namespace {

// A whole job on the real programs of the program folder: the job-list runner, the frame
// server, azid and lame, on a clip made by the ffmpeg program.
class RealJob : public JobPipelineTest {
protected:
    static QString programDir() { return QStringLiteral(OMBREL_PROGRAM_DIR); }

    // The fixture's job becomes one on films/<name>.avi, a clip of `frames` frames of
    // width x height already made, run by the real programs instead of the stand-ins.
    void useRealPrograms(const QString& name, int frames, int width, int height) {
        settings = jobSettings(name);
        settings.VDM_path = programDir() + QStringLiteral("/VirtualDubMod/VirtualDubMod");
        settings.source_size = QFileInfo(settings.source).size();
        settings.frames = frames;
        settings.source_width = width;
        settings.source_height = height;
        programFolder = programDir();
        qunsetenv("STANDIN_CALLS");
    }

    static QJsonObject probe(const QString& file) {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"),
                      {"-v", "error", "-count_frames", "-show_streams", "-of", "json", file});
        ffprobe.waitForFinished(60000);
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }
};

TEST_F(RealJob, ReencodesAClipWithTwoAudioStreamsToXviDAndMp3AtTheTargetSize) {
    const QString source = root.filePath(QStringLiteral("films/clip.avi"));
    // 5 s at 320 × 240: MPEG-4 video, an AC3 and an MP3 stream.
    const int made = QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v",
                                        "error",
                                        "-y",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "testsrc2=size=320x240:rate=25:duration=5",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "sine=frequency=440:sample_rate=48000:duration=5",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "sine=frequency=660:sample_rate=44100:duration=5",
                                        "-map",
                                        "0",
                                        "-map",
                                        "1",
                                        "-map",
                                        "2",
                                        "-c:v",
                                        "mpeg4",
                                        "-vtag",
                                        "XVID",
                                        "-q:v",
                                        "2",
                                        "-c:a:0",
                                        "ac3",
                                        "-ac:a:0",
                                        "2",
                                        "-b:a:0",
                                        "192k",
                                        "-c:a:1",
                                        "libmp3lame",
                                        "-b:a:1",
                                        "128k",
                                        source});
    ASSERT_EQ(made, 0);

    useRealPrograms(QStringLiteral("clip"), 125, 320, 240);
    settings.fps = QStringLiteral("25.000");
    settings.time = 5;
    settings.audio1 = QStringLiteral("ac3");
    settings.audio2 = QStringLiteral("mp3");
    settings.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    settings.new_avi_size = QStringLiteral("0.5");
    settings.del_temp = true;
    realClock = true;

    runJob();
    const QStringList log = logLines();
    ASSERT_EQ(program.rows.at(0).status, QStringLiteral("done")) << log.join(u'\n').toStdString();
    const auto logged = [&](const QString& text) {
        return std::any_of(log.begin(), log.end(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("**")) &&
                   line.endsWith(QStringLiteral("**  ") + text);
        });
    };
    EXPECT_TRUE(logged(QStringLiteral("Muxing finished.")));
    EXPECT_TRUE(logged(QStringLiteral("New AVI file created successfully.")));
    EXPECT_TRUE(logged(QStringLiteral("Temporary files deleted.")));

    const QJsonArray streams = probe(settings.output).value(QStringLiteral("streams")).toArray();
    ASSERT_EQ(streams.size(), 3);
    const QJsonObject video = streams.at(0).toObject();
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mpeg4"));
    EXPECT_EQ(video.value(QStringLiteral("codec_tag_string")).toString().toLower(),
              QStringLiteral("xvid"));
    EXPECT_EQ(video.value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("125"));
    for (int stream : {1, 2}) {
        const QJsonObject audio = streams.at(stream).toObject();
        EXPECT_EQ(audio.value(QStringLiteral("codec_type")).toString(), QStringLiteral("audio"));
        EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
    }
    // Two passes over 125 frames reach the target within a few percent.
    const double target = 0.5 * 1024 * 1024;
    EXPECT_NEAR(double(QFileInfo(settings.output).size()) / target, 1.0, 0.05);
}

// The runner meets an error in the first pass (an edited script calls a function that does not
// exist) and shows its error window: the watch takes the runner's own text into the log and
// closes the window, so the job fails at once instead of waiting for a click.
TEST_F(RealJob, TheRunnersErrorWindowInTheFirstPassIsLoggedAndClosed) {
    const QString source = root.filePath(QStringLiteral("films/short.avi"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                                 "sine=sample_rate=44100:duration=2", "-c:v", "mpeg4", "-c:a",
                                 "libmp3lame", source}),
              0);
    useRealPrograms(QStringLiteral("short"), 50, 160, 120);
    settings.edit_avs = true;
    editor.edit = [](const QString& path) {
        ASSERT_TRUE(writeTextFile(path, readTextLines(path) << QStringLiteral("NoSuchFunction()")));
    };

    QElapsedTimer timer;
    timer.start();
    runJob();
    EXPECT_LT(timer.elapsed(), 9000);
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    const QStringList tail = logFrom(QStringLiteral("EXCEPTION: Error during the first pass!"));
    ASSERT_GE(tail.size(), 4);
    // The runner's text names the function; it is a message line of its own.
    EXPECT_TRUE(tail.at(2).startsWith(QStringLiteral("**"))) << tail.at(2).toStdString();
    EXPECT_TRUE(tail.at(2).contains(QStringLiteral("NoSuchFunction"))) << tail.at(2).toStdString();
    EXPECT_FALSE(driver().vdmErrorText().isEmpty());
}

} // namespace
} // namespace ombrel::testing_pipeline
