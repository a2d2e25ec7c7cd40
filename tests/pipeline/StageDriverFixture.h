#pragma once

// The stage driver's test bench: a job in a temporary folder, stand-in programs for
// VirtualDubMod, azid and lame (tests/pipeline/standins), and the host's interfaces recorded.

#include "BasicCompletion.h"
#include "ButtonStatesPrinting.h"
#include "StandInBench.h"

#include <algorithm>
#include <memory>

namespace ombrel::testing_pipeline {

struct RecordingHost : JobStatusList, ToolPresence, FocusKeeper, CompletionStep {
    void setJobStatus(const QString& jobName, JobStatus status) override {
        statuses << jobName + u'=' + englishStatusWord(status);
    }
    bool xvidCodecFound() override { return xvid; }
    bool avisynthFound() override { return avisynth; }
    QObject* ownForegroundWindow() override { return ownWindow; }
    void bringApplicationToFront() override { ++broughtToFront; }
    void completeJob(StageDriver& driver) override {
        ++completed;
        completion.completeJob(driver);
    }

    QStringList statuses;
    bool xvid = true;
    bool avisynth = true;
    QObject* ownWindow = nullptr;
    int broughtToFront = 0;
    int continued = 0;
    QStringList logWhenContinued;
    int completed = 0;
    BasicCompletion completion;
};

// Stands for the encoding: notes that the job got there, with its log then, and leaves the job
// where it is.
class EncodingReached : public JobStep {
public:
    explicit EncodingReached(RecordingHost& host) : host_(host) {}
    QString name() const override { return QStringLiteral("encoding reached"); }
    Started start(StepContext& context) override {
        ++host_.continued;
        host_.logWhenContinued = context.log().lines();
        return Started::Ended;
    }

private:
    RecordingHost& host_;
};

// The job's plan up to its encoding, which EncodingReached stands for.
inline JobPlan planUpToEncoding(const JobSettings& job, RecordingHost& host) {
    JobPlan plan = jobPlan(job, {});
    const auto encoding = std::find_if(plan.begin(), plan.end(), [](const auto& step) {
        return step->name() == QStringLiteral("target size");
    });
    plan.erase(encoding, plan.end());
    plan.push_back(std::make_unique<EncodingReached>(host));
    return plan;
}

class StageDriverTest : public StandInBench {
protected:
    StageDriverTest() { settings.borders = true; }

    StageDriver& driver() {
        if (!driver_) {
            StageDriver::Host h{
                &host,
                &host,
                &messages,
                &host,
                [this](const JobSettings& job) { return planUpToEncoding(job, host); },
                &host};
            driver_ = std::make_unique<StageDriver>(h, driverEnvironment(), vdmPreferences());
        }
        return *driver_;
    }

    QString jobFile() const { return root.filePath(QStringLiteral("Jobs/film_new.job")); }
    QString logFile() const { return root.filePath(QStringLiteral("films/film_new_Ombrel.log")); }

    // Writes the job file, starts the job and runs the event loop until the job reaches the
    // encoding stages or its end (or nothing runs any more).
    void run() {
        ASSERT_TRUE(writeJobFile(jobFile(), settings));
        driver().jobFile().setFileName(jobFile());
        const int continuedBefore = host.continued;
        const int completedBefore = host.completed;
        driver().start();
        waitFor(
            [&] { return host.continued > continuedBefore || host.completed > completedBefore; });
    }

    // The log's lines after its header, which ends with " - Edit AVS script: ..." and an
    // empty line.
    QStringList afterHeader(const QStringList& lines) const {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QStringLiteral(" - Edit AVS script: "))) {
                return lines.mid(i + 2);
            }
        }
        ADD_FAILURE() << "no log header";
        return {};
    }

    QStringList callLines() const { return readLines(calls); }

    // The queue page's buttons as a front end reads them now; the fixture's job is the queue's
    // one row.
    QueueButtonStates buttons() { return queueButtonStates({1, driver().jobRunning(), false}); }

    RecordingHost host;

private:
    std::unique_ptr<StageDriver> driver_;
};

} // namespace ombrel::testing_pipeline
