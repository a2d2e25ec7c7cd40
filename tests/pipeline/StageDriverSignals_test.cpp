#include "JobPipelineFixture.h"

#include "pipeline/StageDriver.h"

namespace ombrel::testing_pipeline {
namespace {

// Every signal the driver sends, as a line; progress lines with their frames and pass.
struct SignalRecorder {
    void listenTo(StageDriver& driver) {
        QObject::connect(
            &driver, &StageDriver::jobStarted, &listening,
            [this](const QString& jobName, int index, int count) {
                events << QStringLiteral("job %1 %2/%3").arg(jobName).arg(index).arg(count);
            });
        QObject::connect(&driver, &StageDriver::stageStarted, &listening,
                         [this](Stage stage, int pass) {
                             events << QStringLiteral("start %1 pass %2").arg(int(stage)).arg(pass);
                         });
        QObject::connect(&driver, &StageDriver::progress, &listening,
                         [this](const StageProgress& p) {
                             events << QStringLiteral("progress %1 pass %2: %3/%4")
                                           .arg(int(p.stage))
                                           .arg(p.pass)
                                           .arg(p.framesDone)
                                           .arg(p.framesTotal);
                             EXPECT_LE(p.stageElapsedMs, p.jobElapsedMs);
                         });
        QObject::connect(&driver, &StageDriver::stageEnded, &listening,
                         [this](Stage stage, int pass) {
                             events << QStringLiteral("end %1 pass %2").arg(int(stage)).arg(pass);
                         });
        QObject::connect(
            &driver, &StageDriver::jobEnded, &listening,
            [this](const QString& jobName, JobStatus status) {
                events << QStringLiteral("job %1 %2").arg(jobName, englishStatusWord(status));
            });
        QObject::connect(&driver, &StageDriver::queueEnded, &listening,
                         [this](const QueueSummary& summary) {
                             events << QStringLiteral("queue %1 done %2 failed %3 aborted")
                                           .arg(summary.done)
                                           .arg(summary.failed)
                                           .arg(summary.aborted);
                         });
    }

    QStringList events;
    QObject listening; // the connections go with the recorder
};

QString started(Stage stage) {
    return QStringLiteral("start %1 pass %2").arg(int(stage)).arg(passNumber(stage));
}
QString ended(Stage stage) {
    return QStringLiteral("end %1 pass %2").arg(int(stage)).arg(passNumber(stage));
}
// The runner's three progress lines of 8 frames (the line between them is no progress line).
QStringList progressOf(Stage stage) {
    QStringList lines;
    for (int done : {0, 4, 8}) {
        lines << QStringLiteral("progress %1 pass %2: %3/8")
                     .arg(int(stage))
                     .arg(passNumber(stage))
                     .arg(done);
    }
    return lines;
}
QStringList runnerStage(Stage stage) {
    return QStringList{started(stage)} + progressOf(stage) + QStringList{ended(stage)};
}

class PipelineEvents : public JobPipelineTest {
protected:
    PipelineEvents() {
        qputenv("STANDIN_PROGRESS", "8");
        recorder.listenTo(driver());
    }

    SignalRecorder recorder;
};

// A front end follows a whole queue by the events alone: each job, each stage with its pass and
// the runner's progress, each job's end with its status, the queue's end with its counts.
TEST_F(PipelineEvents, FollowAQueueFromItsFirstJobToItsSummary) {
    settings.audio1 = QStringLiteral("mp3");
    addJob(settings);
    JobSettings missing = jobSettings(QStringLiteral("missing"));
    missing.audio1.reset();
    addJob(missing);
    ASSERT_TRUE(QFile::remove(missing.source));
    runQueueFrom(0);

    const QStringList expected =
        QStringList{QStringLiteral("job film_new 0/2")} + runnerStage(Stage::VideoExtract) +
        runnerStage(Stage::AudioExtract) + runnerStage(Stage::FirstPass) +
        runnerStage(Stage::SecondPass) + runnerStage(Stage::Mux) +
        QStringList{QStringLiteral("job film_new done"), QStringLiteral("job missing_new 1/2"),
                    QStringLiteral("job missing_new failed"),
                    QStringLiteral("queue 1 done 1 failed 0 aborted")};
    EXPECT_EQ(recorder.events, expected);
}

// A stopped job ends "aborted" and the queue ends with it; nothing follows.
TEST_F(PipelineEvents, AStopEndsTheStageTheJobAndTheQueue) {
    settings.audio1.reset();
    qputenv("STANDIN_SLEEP", "30");
    qputenv("STANDIN_SLEEP_WHEN", "1pass.jobs");
    addJob(settings);
    addJob(jobSettings(QStringLiteral("second")));
    pipeline().startJob(jobFileOf(settings));
    // The runner writes its progress before it sleeps; the stop comes once all of it was read,
    // so that a busy machine does not cut the progress short.
    const QString lastProgress = progressOf(Stage::FirstPass).last();
    ASSERT_TRUE(waitFor([&] {
        return driver().isRunning(Stage::FirstPass) && recorder.events.contains(lastProgress);
    }));
    pipeline().abortJob(JobPipeline::StopCause::ProgramClosing);
    ProcessComponent& process = driver().component(Stage::FirstPass);
    ASSERT_TRUE(waitFor([&] { return !process.running(); }));
    QCoreApplication::processEvents();

    const QStringList expected =
        QStringList{QStringLiteral("job film_new 0/2")} + progressOf(Stage::FirstPass) +
        QStringList{ended(Stage::FirstPass), QStringLiteral("job film_new aborted"),
                    QStringLiteral("queue 0 done 0 failed 1 aborted")};
    ASSERT_GE(recorder.events.size(), 2);
    // The stages before the first pass are as above; from the first pass on:
    const qsizetype firstPass = recorder.events.indexOf(started(Stage::FirstPass));
    ASSERT_GE(firstPass, 0);
    EXPECT_EQ(recorder.events.first(), expected.first());
    EXPECT_EQ(recorder.events.mid(firstPass + 1), expected.mid(1));
}

// A job that cannot begin (the codec has gone) reports nothing.
TEST_F(PipelineEvents, AJobThatCannotBeginReportsNothing) {
    program.xvidFoundChecks = 0;
    addJob(settings);
    pipeline().startJob(jobFileOf(settings));
    EXPECT_TRUE(recorder.events.isEmpty());
}

} // namespace
} // namespace ombrel::testing_pipeline
