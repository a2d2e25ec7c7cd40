#include "JobPipelineFixture.h"

#include "errorwindow/ErrorWindowRecord.h"
#include "support/ScriptedMessages.h"

#include <QFileInfo>

namespace ombrel::testing_pipeline {
namespace {

// Every job here converts one AC3 stream, so that each of the seven stages runs.
class JobPipelineAbort : public JobPipelineTest {
protected:
    JobPipelineAbort() {
        settings.source_encoder = QStringLiteral("H264/AVC");
        settings.audio1 = QStringLiteral("ac3");
        settings.audioConversion =
            JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    }

    // Starts the job and waits until the stage whose arguments contain `when` runs (it then
    // sleeps long enough to be stopped).
    void runUntil(Stage stage, const char* when) {
        qputenv("STANDIN_SLEEP", "30");
        qputenv("STANDIN_SLEEP_WHEN", when);
        addJob(settings);
        pipeline().startJob(jobFileOf(settings));
        ASSERT_TRUE(waitFor([&] { return driver().isRunning(stage); }));
        // The stand-in writes its call line only once it runs, a moment after the start.
        ASSERT_TRUE(waitFor([&] { return readAll(calls).contains(when); }));
    }

    // Waits for the stopped process's end to be handled.
    void waitForTheEnd(Stage stage) {
        ProcessComponent& process = driver().component(stage);
        ASSERT_TRUE(waitFor([&] { return !process.running(); }));
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
    }
};

struct StopCase {
    const char* name;
    const char* when;
    Stage stage;
    const char* lastMessage;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class JobPipelineStop : public JobPipelineAbort, public ::testing::WithParamInterface<StopCase> {};

// Stopped in any stage, the job ends "aborted" with "Job aborted by user." as its last log line,
// whatever the stopped process does afterwards; the queue does not go on.
TEST_P(JobPipelineStop, EndsTheJobAbortedAndWritesNothingAfterwards) {
    const StopCase& c = GetParam();
    runUntil(c.stage, c.when);
    JobSettings next = jobSettings(QStringLiteral("second"));
    addJob(next);
    const qsizetype runsBefore = runs().size();

    pipeline().abortJob();
    waitForTheEnd(c.stage);

    const QStringList log = logLines();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.mid(log.size() - 4),
              messageLines({QLatin1String(c.lastMessage), QStringLiteral("Job aborted by user.")}));
    EXPECT_EQ(readAll(logFileOf(settings)), textFileBytes(driver().log().lines()));
    EXPECT_EQ(runs().size(), runsBefore);
    EXPECT_EQ(program.statusChanges, (QStringList{"film_new=running...", "film_new=aborted"}));
    EXPECT_EQ(program.notices, QStringList{QStringLiteral("Job aborted by user!")});
    EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded, (QList<QueueButtonStates>{{true, false, true}}));
    EXPECT_FALSE(driver().anyRunning());
    // Answered No: the job stays, with its files.
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0).text,
              QStringLiteral("Do you want to remove this job from the queue?"));
    EXPECT_EQ(program.jobCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(settings.temp_dir));
    EXPECT_TRUE(QFileInfo::exists(jobFileOf(settings)));
    EXPECT_FALSE(QFileInfo::exists(logFileOf(next)));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, JobPipelineStop,
    ::testing::Values(
        StopCase{"VideoExtraction", "demux_video.jobs", Stage::VideoExtract,
                 "Saving video stream..."},
        StopCase{"AudioExtraction", "demux_audio.jobs", Stage::AudioExtract,
                 "Demuxing audio stream..."},
        StopCase{"Azid", "-g12db", Stage::Azid, "Preparing ac3 stream..."},
        StopCase{"Lame", "sound0.mp3", Stage::Lame, "Converting audio stream..."},
        StopCase{"FirstPass", "1pass.jobs", Stage::FirstPass, "Running first pass..."},
        StopCase{"SecondPass", "2pass.jobs", Stage::SecondPass, "Running second pass..."},
        StopCase{"Muxing", "mux.jobs", Stage::Mux, "Muxing streams..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobPipelineAbort, RemovingTheOnlyJobEmptiesTheQueueAndDisablesItsButtons) {
    messages = ScriptedMessages({MessageAnswer::Yes});
    runUntil(Stage::FirstPass, "1pass.jobs");
    pipeline().abortJob();
    waitForTheEnd(Stage::FirstPass);
    EXPECT_EQ(program.jobCount(), 0);
    EXPECT_EQ(program.listingRefreshes, 1);
    EXPECT_FALSE(QFileInfo::exists(settings.temp_dir));
    EXPECT_FALSE(QFileInfo::exists(jobFileOf(settings)));
    EXPECT_EQ(buttons(), (QueueButtonStates{false, false, false}));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded, (QList<QueueButtonStates>{{false, false, false}}));
    // The log lies beside the output and stays.
    EXPECT_EQ(logLines().mid(logLines().size() - 2),
              messageLines({QStringLiteral("Job aborted by user.")}));
}

TEST_F(JobPipelineAbort, StopAsksFirstAndClosingTheProgramAsksNothingMore) {
    messages = ScriptedMessages({MessageAnswer::No});
    runUntil(Stage::VideoExtract, "demux_video.jobs");
    pipeline().askToStopJob();
    EXPECT_TRUE(driver().isRunning(Stage::VideoExtract));
    EXPECT_FALSE(driver().aborted());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0),
              (Message{QStringLiteral("Ombrel - Question!"),
                       QStringLiteral("Do you really want to abort your current job?"),
                       MessageIcon::Question, MessageButtons::YesNo}));

    // Closing the window while the job runs: no removal question.
    pipeline().abortJob(JobPipeline::StopCause::ProgramClosing);
    waitForTheEnd(Stage::VideoExtract);
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("aborted"));
    EXPECT_EQ(program.jobCount(), 1);
}

struct LateAnswerCase {
    const char* name;
    bool nextJobWaits; // a second job is queued, and the answer comes while it runs
};

void PrintTo(const LateAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class JobPipelineLateAnswer : public JobPipelineAbort,
                              public ::testing::WithParamInterface<LateAnswerCase> {};

// The "abort?" question runs an event loop of its own, in which the job goes on. A job that ended
// before the answer keeps its status and log, and Yes stops no job the queue started meanwhile.
TEST_P(JobPipelineLateAnswer, AYesToAJobThatEndedWhileItWasAskedStopsNothing) {
    const LateAnswerCase& c = GetParam();
    // The next job's first pass waits, so that it still runs when Yes is answered.
    qputenv("STANDIN_SLEEP", "30");
    qputenv("STANDIN_SLEEP_WHEN", "second_new.avi_Ombrel_temp/1pass.jobs");
    addJob(settings);
    JobSettings next = jobSettings(QStringLiteral("second"));
    next.source_encoder = settings.source_encoder;
    if (c.nextJobWaits) {
        addJob(next);
    }
    QByteArray logAtTheEnd;
    messages = ScriptedMessages({MessageAnswer::Yes});
    messages.setWhileOpen([&](const Message&) {
        EXPECT_TRUE(waitFor(
            [&] {
                return c.nextJobWaits ? driver().isRunning(Stage::FirstPass) &&
                                            driver().jobName() == jobNameOf(next)
                                      : queueIdle() && !driver().anyRunning();
            },
            60000));
        logAtTheEnd = readAll(logFileOf(settings));
    });
    pipeline().startJob(jobFileOf(settings));
    ASSERT_TRUE(waitFor([&] { return driver().anyRunning(); }));

    pipeline().askToStopJob();

    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked().at(0).text,
              QStringLiteral("Do you really want to abort your current job?"));
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("done"));
    EXPECT_FALSE(logAtTheEnd.isEmpty());
    EXPECT_EQ(readAll(logFileOf(settings)), logAtTheEnd);
    EXPECT_FALSE(logLines().contains(message(QStringLiteral("Job aborted by user."))));
    EXPECT_FALSE(program.notices.contains(QStringLiteral("Job aborted by user!")));
    EXPECT_FALSE(driver().aborted());
    if (c.nextJobWaits) {
        EXPECT_TRUE(driver().isRunning(Stage::FirstPass));
        EXPECT_EQ(program.rows.at(1).status, QStringLiteral("running..."));
        pipeline().abortJob(JobPipeline::StopCause::ProgramClosing);
        waitForTheEnd(Stage::FirstPass);
    } else {
        EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
    }
}

INSTANTIATE_TEST_SUITE_P(AnsweredLate, JobPipelineLateAnswer,
                         ::testing::Values(LateAnswerCase{"TheOnlyJob", false},
                                           LateAnswerCase{"WhileTheNextJobRuns", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The runner shows its error window two seconds into the first pass: the watch reads its text
// into the log and closes it, so the pass ends at once and fails.
TEST_F(JobPipelineAbort, AnErrorWindowOfTheFirstPassIsReadIntoTheLogAndClosed) {
    settings.audioConversion.reset();
    settings.audio1 = QStringLiteral("mp3");
    const QString quitSeen = root.filePath(QStringLiteral("quit-seen"));
    qputenv("STANDIN_ERROR_WHEN", "1pass.jobs");
    qputenv("STANDIN_ERROR_AFTER", "2");
    qputenv("STANDIN_ERROR_TEXT", "  Script error: there is no function named \"Trim2\"\t ");
    qputenv("STANDIN_QUIT_SEEN", quitSeen.toUtf8());
    QElapsedTimer timer;
    timer.start();
    runJob();
    // Unanswered, the runner would have waited ten seconds.
    EXPECT_LT(timer.elapsed(), 9000);
    EXPECT_TRUE(QFileInfo::exists(quitSeen));
    EXPECT_EQ(logFrom(QStringLiteral("Running first pass...")),
              messageLines({QStringLiteral("Running first pass..."),
                            QStringLiteral("First pass failed :( ."),
                            QStringLiteral("First pass duration was: 0 hr 0 min. 0 sec."),
                            QStringLiteral("EXCEPTION: Error during the first pass!"),
                            QStringLiteral("Script error: there is no function named \"Trim2\"")}) +
                  QStringList{totalWorkingTime()});
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    EXPECT_FALSE(pipeline().errorWatch().armed());
}

// Another program's error window is not the runner's business.
TEST_F(JobPipelineAbort, TheWatchLeavesOtherProgramsErrorWindowsAlone) {
    settings.audioConversion.reset();
    settings.audio1 = QStringLiteral("mp3");
    PublishedErrorWindow other;
    std::string problem;
    ASSERT_TRUE(other.publish("VirtualDub Error", "not ours", &problem)) << problem;
    qputenv("STANDIN_SLEEP", "1");
    qputenv("STANDIN_SLEEP_WHEN", "1pass.jobs");
    runJob();
    EXPECT_FALSE(other.quitRequested());
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("done"));
    EXPECT_TRUE(driver().vdmErrorText().isEmpty());
}

TEST(ErrorWindowText, KeepsAtMost255CharactersWithoutBlanksOrControlsAtTheEnds) {
    EXPECT_EQ(errorWindowText(QStringLiteral("\r\n  Out of memory \t\x01")),
              QStringLiteral("Out of memory"));
    EXPECT_EQ(errorWindowText(QStringLiteral(" a\tb ")), QStringLiteral("a\tb"));
    EXPECT_EQ(errorWindowText(QString(300, u'x')), QString(255, u'x'));
    // Cut first, then trimmed: the blank at place 255 goes too.
    EXPECT_EQ(errorWindowText(QString(254, u'x') + QStringLiteral(" y")), QString(254, u'x'));
    EXPECT_EQ(errorWindowText(QStringLiteral(" \n ")), QString());
}

} // namespace
} // namespace ombrel::testing_pipeline
