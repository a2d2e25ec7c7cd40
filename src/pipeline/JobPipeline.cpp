/*
 * Builds the stage driver with its host (queue, tools, messages, completion, and a plan made per
 * job from the error watch and the editor) and drives a job's start and its stops from outside.
 * startJob points the driver at a job file and starts it. askToStopJob asks the user and calls
 * abortJob. abortJob terminates the process, marks the job aborted, may remove it from the queue,
 * logs, saves and ends the queue.
 */
#include "pipeline/JobPipeline.h"

#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "platform/SilentDelete.h"

#include <QFile>

namespace ombrel {

JobPipeline::Environment JobPipeline::Environment::system() {
    Environment environment;
    environment.driver = StageDriver::Environment::system();
    environment.jobsFolder = folders::jobsFolder();
    return environment;
}

// errorWatch_ and completion_ are built from environment_, which the member order places before
// them. driver_ comes last because its host holds a pointer to completion_ and a plan lambda that
// uses errorWatch_ and host_.
JobPipeline::JobPipeline(Host host, Environment environment, VdmPreferences preferences)
    : host_(host), environment_(std::move(environment)), errorWatch_(environment_.errorWindows),
      completion_({host.queue, host.notices, host.shutDown},
                  {environment_.jobsFolder, environment_.plural}) {
    StageDriver::Host driverHost;
    driverHost.statuses = host.queue;
    driverHost.tools = host.tools;
    driverHost.messages = host.messages;
    driverHost.completion = &completion_;
    driverHost.plan = [this](const JobSettings& job) {
        return jobPlan(job, {&errorWatch_, host_.editor});
    };
    driverHost.focus = host.focus;
    driverHost.queue = host.queue;
    driver_ =
        std::make_unique<StageDriver>(driverHost, environment_.driver, std::move(preferences));
}

JobPipeline::~JobPipeline() = default;

void JobPipeline::startJob(const QString& jobFilePath) {
    driver_->jobFile().setFileName(jobFilePath);
    driver_->start();
}

void JobPipeline::askToStopJob() {
    StageDriver& driver = *driver_;
    MessagesInfo& messages = *host_.messages;
    // The job goes on while the question waits for its answer: a job that ended meanwhile keeps
    // its status and its log, and the queue's next job is not the one the user meant to stop.
    const quint64 askedAbout = driver.jobSerial();
    if (messages.question(messages.translate(
            N_("Do you really want to abort your current job?"))) == MessageAnswer::Yes &&
        driver.stillRunning(askedAbout)) {
        abortJob();
    }
}

void JobPipeline::abortJob(StopCause cause) {
    StageDriver& driver = *driver_;
    MessagesInfo& messages = *host_.messages;
    PipelineQueue& queue = *host_.queue;
    driver.markAborted(cause == StopCause::ProgramClosing);
    if (ProcessComponent* process = driver.runningProcess()) {
        process->terminate();
    }
    driver.setJobStatus(JobStatus::Aborted);

    // A closing program asks nothing, so the job stays in the queue and its working folder and job
    // file are kept.
    if (!driver.programClosing() &&
        messages.question(messages.translate(
            N_("Do you want to remove this job from the queue?"))) == MessageAnswer::Yes) {
        const int row = queue.rowOfJob(driver.jobName());
        // A job that has no row in the queue still has its working folder and job file deleted.
        if (row >= 0) {
            queue.removeRow(row);
        }
        silentDelete(driver.workingFolder());
        QFile::remove(driver.jobFile().fileName());
        queue.refreshJobsListing();
    }

    driver.markIdle();
    driver.clearRunning();
    driver.log().message(QStringLiteral("Job aborted by user."));
    driver.log().emptyLine();
    driver.saveLog();
    host_.notices->showNotice(messages.translate(N_("Job aborted by user!")));
    driver.endQueue(summariseQueue(queue));
}

} // namespace ombrel
