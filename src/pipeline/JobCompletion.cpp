/*
 * Closes a job and moves the queue on. completeJob first settles whether the output counts as
 * written: it must have been written since the start stamp, with a source still unchanged. It then
 * writes the muxing and result lines, deletes the temporary files and the source as the job asks,
 * logs the working time and sets the status. goOnWithQueue then either queues the next row's job
 * on the event loop or ends the queue, which shows the summary, marks the driver idle and may
 * power off.
 */
#include "pipeline/JobCompletion.h"

#include "pipeline/DurationText.h"
#include "pipeline/StageDriver.h"
#include "platform/MessagesInfo.h"
#include "platform/Round.h"
#include "platform/ShutDown.h"
#include "platform/SilentDelete.h"

#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

QString inFolder(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

// canonicalFilePath is empty for a file that does not exist, so a missing source never counts as
// the output.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonicalFirst = first.canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == second.canonicalFilePath();
}

} // namespace

QString newFileSizeLine(qint64 bytes, const NumberFormat& numbers) {
    // Example: 1536000 bytes give 1500 kilobytes, and 1500 / 1024 gives 1.46 MB.
    const qint64 kilobytes = Round(double(bytes) / 1024.0);
    return QStringLiteral("New AVI file size: ") + QString::number(kilobytes) +
           QStringLiteral(" Kbytes / ") + numbers.fixed(double(kilobytes) / 1024.0, 2, 6) +
           QStringLiteral(" MB");
}

JobCompletion::JobCompletion(Host host, Environment environment)
    : host_(host), environment_(std::move(environment)) {}

void JobCompletion::logMuxingResult(StageDriver& driver, bool outputWritten) {
    JobLog& log = driver.log();
    // Success needs both the encoded picture file still in the working folder and an output this
    // job wrote.
    if (QFileInfo::exists(inFolder(driver.workingFolder(), QStringLiteral("picture.avi"))) &&
        outputWritten) {
        log.message(QStringLiteral("Muxing finished."));
        log.emptyLine();
        driver.saveLog();
        return;
    }
    // A job that failed earlier logged its failure there.
    if (driver.anyFailure()) {
        return;
    }
    // The failure is marked before its lines are written, so logResult below sees Mux and skips
    // its generic failure line.
    driver.markFailed(JobFailure::Mux);
    log.message(QStringLiteral("Muxing failed :( ."));
    log.emptyLine();
    log.message(QStringLiteral("EXCEPTION: Error during streams muxing!"));
    log.emptyLine();
    // Any runner error text the driver kept is added after the failure lines.
    if (!driver.vdmErrorText().isEmpty()) {
        log.message(driver.vdmErrorText());
        log.emptyLine();
    }
    driver.saveLog();
}

void JobCompletion::logResult(StageDriver& driver, bool outputWritten) {
    JobLog& log = driver.log();
    // An output written by a job that has a failure gets no line here. A missing output gets the
    // generic line only when no pass or muxing failure was marked.
    if (outputWritten && !driver.anyFailure()) {
        log.message(QStringLiteral("New AVI file created successfully."));
        log.emptyLine();
        log.message(
            newFileSizeLine(QFileInfo(driver.job().output).size(), driver.environment().numbers));
        log.emptyLine();
        driver.saveLog();
    } else if (!outputWritten && !driver.hasFailed(JobFailure::FirstPass) &&
               !driver.hasFailed(JobFailure::SecondPass) && !driver.hasFailed(JobFailure::Mux)) {
        log.message(QStringLiteral("Operation failed due to an error."));
        log.emptyLine();
        driver.saveLog();
    }
}

void JobCompletion::deleteTemporaryFiles(StageDriver& driver) {
    const QString temp = driver.workingFolder();
    if (temp.isEmpty()) {
        return;
    }
    JobLog& log = driver.log();
    silentDelete(temp);
    log.message(QStringLiteral("Removing temporary files."));
    log.emptyLine();
    driver.saveLog();
    // The message goes by whether the folder still exists after silentDelete.
    log.message(QFileInfo::exists(temp) ? QStringLiteral("Unable to delete all temporary files.")
                                        : QStringLiteral("Temporary files deleted."));
    log.emptyLine();
    driver.saveLog();
}

void JobCompletion::deleteSource(StageDriver& driver, bool outputWritten) {
    const QString& source = driver.job().source;
    const QString& output = driver.job().output;
    // Only a job that made its new file gives up its source, and never the new file itself.
    if (!outputWritten || driver.anyFailure() || source.isEmpty() || sameFile(source, output)) {
        return;
    }
    JobLog& log = driver.log();
    // The result of the remove is not used; whether the file exists afterwards picks the message.
    QFile::remove(source);
    log.message(QStringLiteral("Removing source file."));
    log.emptyLine();
    driver.saveLog();
    log.message(QFileInfo::exists(source) ? QStringLiteral("Unable to delete source file.")
                                          : QStringLiteral("Source file deleted."));
    log.emptyLine();
    driver.saveLog();
}

bool JobCompletion::checkSourceUnchanged(StageDriver& driver, bool outputWritten) {
    const FileStamp& atStart = driver.runtime().sourceAtStart;
    const JobSettings& job = driver.job();
    // A source without a start stamp is not checked; otherwise its identity, size and modification
    // time must all match.
    if (!atStart.exists || sameContents(FileStamp::of(job.source), atStart)) {
        return outputWritten;
    }
    driver.markFailed(JobFailure::SourceChanged);
    JobLog& log = driver.log();
    log.message(QStringLiteral("The source file was changed, moved or deleted while the job ran: "
                               "the new file cannot be trusted."));
    log.emptyLine();
    // If the removal fails, outputWritten stays true, but the SourceChanged mark still makes the
    // job end Failed.
    if (outputWritten && QFile::remove(job.output)) {
        log.message(QStringLiteral("The new file was removed."));
        log.emptyLine();
        outputWritten = false;
    }
    driver.saveLog();
    return outputWritten;
}

void JobCompletion::completeJob(StageDriver& driver) {
    if (driver.aborted()) {
        return;
    }
    if (driver.hasFailed(JobFailure::JobFile) || driver.hasFailed(JobFailure::OutputInUse)) {
        // Nothing the damaged file names, nor the other run's files, is touched: no log, no
        // deletion.
        driver.clearRunning();
        driver.setJobStatus(JobStatus::Failed);
        goOnWithQueue(driver);
        return;
    }
    const JobSettings& job = driver.job();
    // The source check runs before any result line, so the lines, the source deletion and the
    // status all go by the corrected value.
    const bool outputWritten =
        checkSourceUnchanged(driver, writtenSince(job.output, driver.runtime().outputAtStart));

    if (job.audio1) {
        logMuxingResult(driver, outputWritten);
    }
    logResult(driver, outputWritten);
    if (job.del_temp) {
        deleteTemporaryFiles(driver);
    }
    if (job.del_source) {
        deleteSource(driver, outputWritten);
    }
    driver.log().message(QStringLiteral("Total working time: ") +
                         durationText(wholeSecondsBetween(driver.runtime().jobStartTime,
                                                          driver.environment().clock())));
    driver.saveLog();
    driver.clearRunning();

    // Both conditions are needed: an unchanged older output makes outputWritten false, and any
    // failure flag gives Failed even with a new output.
    const bool done = outputWritten && !driver.anyFailure();
    driver.setJobStatus(done ? JobStatus::Done : JobStatus::Failed);
    goOnWithQueue(driver);
}

void JobCompletion::goOnWithQueue(StageDriver& driver) {
    PipelineQueue& queue = *host_.queue;
    const int row = queue.rowOfJob(driver.jobName());
    // A job that is no longer in the queue ends it: there is no "next" row to go on with.
    if (row >= 0 && row + 1 < queue.jobCount()) {
        // Example: row 1 of 3 queues row 2's job file, jobsFolder/<name>.job, while row 2 of 3
        // ends the queue.
        const QString next =
            environment_.jobsFolder + u'/' + queue.jobNameAt(row + 1) + QStringLiteral(".job");
        // From the event loop rather than from inside the ending job's calls: jobs that each end
        // at once would otherwise nest every start in the one before, as deep as the queue is
        // long.
        QMetaObject::invokeMethod(
            &driver, [this, &driver, next] { startNextJob(driver, next); }, Qt::QueuedConnection);
        return;
    }
    endQueue(driver);
}

void JobCompletion::startNextJob(StageDriver& driver, const QString& jobFilePath) {
    // Stopped between the two jobs: the stop has ended the queue.
    if (driver.aborted()) {
        return;
    }
    driver.jobFile().setFileName(jobFilePath);
    const quint64 jobs = driver.jobSerial();
    driver.start();
    // If start began no job, jobSerial is left unchanged, and that is read here as the queue being
    // unable to go on.
    if (driver.jobSerial() == jobs) {
        // The codec or the frame server has gone: the queue stops here, and Start is given
        // back so that the user can run it again once they are there.
        driver.markIdle();
        driver.endQueue(summariseQueue(*host_.queue));
    }
}

void JobCompletion::endQueue(StageDriver& driver) {
    MessagesInfo& messages = *driver.host().messages;
    // One summary serves both the notice and driver.endQueue, so both report the same counts.
    const QueueSummary summary = summariseQueue(*host_.queue);
    host_.notices->showNotice(queueSummaryText(summary, messages, environment_.plural));
    driver.markIdle();
    // The power-off is tried after the driver is idle and before the front ends get the summary.
    if (host_.queue->shutDownWhenDone()) {
        shutDownComputer(driver);
    }
    driver.endQueue(summary);
}

void JobCompletion::shutDownComputer(StageDriver& driver) {
    JobLog& log = driver.log();
    log.emptyLine();
    log.message(QStringLiteral("This is the last job."));
    log.message(QStringLiteral("\"Shut down system when done\" option enabled."));
    log.message(QStringLiteral("Closing Windows."));
    driver.saveLog();
    QString reason;
    // With no shut-down service the call is skipped, and a fixed text takes the place of the
    // reason.
    if (!host_.shutDown || !powerOffWhenAllowed(*host_.shutDown, &reason)) {
        log.message(QStringLiteral("The computer cannot be shut down from here: ") +
                    (host_.shutDown ? reason : QStringLiteral("no shut-down service")));
        driver.saveLog();
    }
}

} // namespace ombrel
