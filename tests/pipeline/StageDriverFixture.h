#pragma once

// The stage driver's test bench: a job in a temporary folder, stand-in programs for
// VirtualDubMod, azid and lame (tests/pipeline/standins), and the host's interfaces recorded.

#include "BasicCompletion.h"
#include "ButtonStatesPrinting.h"
#include "StandInBench.h"

#include <memory>

namespace ombrel::testing_pipeline {

struct RecordingHost : JobStatusList, ToolPresence, FocusKeeper, EncodingStages, CompletionStep {
    void setJobStatus(const QString& jobName, JobStatus status) override {
        statuses << jobName + u'=' + englishStatusWord(status);
    }
    bool xvidCodecFound() override { return xvid; }
    bool avisynthFound() override { return avisynth; }
    QObject* ownForegroundWindow() override { return ownWindow; }
    void bringApplicationToFront() override { ++broughtToFront; }
    void continueAfterAudio(StageDriver& driver) override {
        ++continued;
        logWhenContinued = driver.log().lines();
    }
    void onFirstPassEnded(StageDriver&) override {}
    void onSecondPassEnded(StageDriver&) override {}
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

class StageDriverTest : public StandInBench {
protected:
    StageDriverTest() { settings.borders = true; }

    StageDriver& driver() {
        if (!driver_) {
            StageDriver::Host h{&host, &host, &messages, &host, &host, &host};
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
