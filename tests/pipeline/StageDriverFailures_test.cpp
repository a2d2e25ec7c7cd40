#include "StageDriverFixture.h"

#include <QFileInfo>

namespace ombrel::testing_pipeline {
namespace {

struct StopCase {
    const char* name;
    const char* sleepWhen; // the run to stop, by a text of its arguments
    Stage stage;
    const char* lastMessage;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StageDriverStop : public StageDriverTest, public ::testing::WithParamInterface<StopCase> {};

// A stopped job: the terminated process's end starts nothing, logs nothing and ends nothing.
TEST_P(StageDriverStop, TheEndOfAStoppedProcessStartsNothing) {
    const StopCase& c = GetParam();
    settings.audio1 = QStringLiteral("ac3");
    settings.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    // The chosen run sleeps for 30 seconds, long enough for it to be terminated while it still
    // runs.
    qputenv("STANDIN_SLEEP", "30");
    qputenv("STANDIN_SLEEP_WHEN", c.sleepWhen);
    ASSERT_TRUE(writeJobFile(jobFile(), settings));
    driver().jobFile().setFileName(jobFile());
    driver().start();
    ASSERT_TRUE(waitFor([&] { return driver().isRunning(c.stage); }));
    // The stand-in writes its call line only once it runs, a moment after the start.
    ASSERT_TRUE(waitFor([&] { return readAll(calls).contains(c.sleepWhen); }));

    ProcessComponent* process = driver().runningProcess();
    ASSERT_EQ(process, &driver().component(c.stage));
    // The runs counted before the stop; no run may be added after it.
    const qsizetype runs = callLines().size();
    // The job is marked aborted before the process is terminated, so the process's end is taken as
    // a stop, not as a stage result.
    driver().markAborted(false);
    process->terminate();
    ASSERT_TRUE(waitFor([&] { return !process->running(); }));
    // Lets the driver's handlers for the end of the process run before the checks.
    QCoreApplication::processEvents();

    const QStringList log = driver().log().lines();
    // The last two lines are the stage's start message as messageLines writes it; no result
    // message follows.
    EXPECT_EQ(log.mid(log.size() - 2), messageLines({QString::fromLatin1(c.lastMessage)}));
    EXPECT_EQ(readAll(logFile()), textFileBytes(log));
    EXPECT_EQ(callLines().size(), runs);
    EXPECT_EQ(host.continued, 0);
    EXPECT_EQ(host.completed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageDriverStop,
    ::testing::Values(StopCase{"VideoExtraction", "demux_video.jobs", Stage::VideoExtract,
                               "Saving video stream..."},
                      StopCase{"AudioExtraction", "demux_audio.jobs", Stage::AudioExtract,
                               "Demuxing audio stream..."},
                      StopCase{"Azid", "-g12db", Stage::Azid, "Preparing ac3 stream..."},
                      StopCase{"Lame", "sound0.mp3", Stage::Lame, "Converting audio stream..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageDriverTest, AWorkingFolderThatCannotBeMadeFailsTheJob) {
    // The working folder lies inside a folder that does not exist.
    settings.temp_dir = root.filePath(QStringLiteral("films/missing/film_new.avi_Ombrel_temp"));
    run();
    EXPECT_EQ(afterHeader(driver().log().lines()),
              messageLines(
                  {QStringLiteral("Unable to create the working folder: ") + settings.temp_dir}));
    EXPECT_EQ(readAll(logFile()), textFileBytes(driver().log().lines()));
    EXPECT_TRUE(driver().hasFailed(JobFailure::Setup));
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
    // No calls file means no program was started.
    EXPECT_FALSE(QFile::exists(calls));
}

TEST_F(StageDriverTest, AJobListThatCannotBeWrittenFailsTheJob) {
    // An old output must not make the job look done.
    QFile output(settings.output);
    ASSERT_TRUE(output.open(QIODevice::WriteOnly));
    output.close();
    // A folder at the job list's path makes writing the job list fail.
    ASSERT_TRUE(QDir().mkpath(inTemp(QStringLiteral("demux_video.jobs"))));
    run();
    const QStringList chain = afterHeader(driver().log().lines());
    // The failure message and the line after it. The message may go on after the path, so only its
    // start is compared.
    ASSERT_EQ(chain.size(), 2);
    EXPECT_TRUE(chain.first().startsWith(message(QStringLiteral("Unable to write the job list: ") +
                                                 inTemp(QStringLiteral("demux_video.jobs")))))
        << chain.first().toStdString();
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
    EXPECT_FALSE(QFile::exists(calls));
    EXPECT_FALSE(driver().anyRunning());
}

TEST_F(StageDriverTest, ALogThatCannotBeWrittenIsReportedAndFailsTheJob) {
    // A folder at the log file's path means the log cannot be written. This is shown in an error
    // box, and the working folder is never made.
    ASSERT_TRUE(QDir().mkpath(logFile()));
    run();
    ASSERT_EQ(messages.asked().size(), 1);
    const Message& box = messages.asked().first();
    EXPECT_EQ(box.caption, QStringLiteral("Ombrel - Error!"));
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Unable to write the job log:\r\n") + logFile()))
        << box.text.toStdString();
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
    EXPECT_EQ(host.completed, 1);
    EXPECT_FALSE(QFile::exists(settings.temp_dir));
    EXPECT_FALSE(QFile::exists(calls));
}

TEST_F(StageDriverTest, ALogLostBetweenStagesEndsTheJobBeforeTheNextStage) {
    qputenv("STANDIN_SLEEP", "0.5");
    ASSERT_TRUE(writeJobFile(jobFile(), settings));
    driver().jobFile().setFileName(jobFile());
    driver().start();
    ASSERT_TRUE(waitFor([&] { return driver().isRunning(Stage::VideoExtract); }));
    ASSERT_TRUE(QFile::remove(logFile()));
    ASSERT_TRUE(QDir().mkpath(logFile()));
    ASSERT_TRUE(waitFor([&] { return host.completed > 0; }));

    // The stage still ends and logs its result in memory. The failed save then stops the job
    // before audio extraction, with one error box.
    EXPECT_EQ(afterHeader(driver().log().lines()),
              messageLines({"Saving video stream...", "Video stream saved."}));
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(callLines().size(), 1);
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
}

TEST_F(StageDriverTest, ALogLostWhileAProcessRunsEndsTheJobWhenItEnds) {
    restoreDelay = std::chrono::milliseconds(300);
    qputenv("STANDIN_BREAK", logFile().toUtf8());
    qputenv("STANDIN_SLEEP", "0.5");
    run();
    EXPECT_EQ(host.completed, 1);
    // The process ran to its end; its stage was not judged and nothing else started.
    EXPECT_TRUE(QFile::exists(inTemp(QStringLiteral("video.avi"))));
    // Only the start message is logged, because the end of the run is not judged once the log is
    // lost.
    EXPECT_EQ(afterHeader(driver().log().lines()), messageLines({"Saving video stream..."}));
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(callLines().size(), 1);
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
}

} // namespace
} // namespace ombrel::testing_pipeline
