#pragma once

#include "pipeline/PipelineNotices.h"
#include "pipeline/PipelineQueue.h"
#include "pipeline/QueueSummary.h"
#include "pipeline/StageDriverHost.h"

#include <QString>

namespace ombrel {

class MessagesInfo;
class ShutDown;
struct NumberFormat;

// The completion step: every job that was not stopped ends here, whatever happened before. It
// judges the job by its output file, writes the closing lines, deletes the temporary files and,
// when asked, the source, sets the job's status, and starts the next job of the queue or ends the
// queue with its summary (and, when asked, switches the computer off).
//
// "done" rests on an output file that this job wrote and on no failure of the job: an output that
// was there before the job started and is unchanged counts as missing, and the source of a job
// that failed is never deleted.
class JobCompletion : public CompletionStep {
public:
    struct Host {
        PipelineQueue* queue = nullptr;
        PipelineNotices* notices = nullptr;
        ShutDown* shutDown = nullptr;
    };
    struct Environment {
        QString jobsFolder;     // where the next row's job file lies
        PluralTranslate plural; // none: the English forms
    };

    JobCompletion(Host host, Environment environment);

    void completeJob(StageDriver& driver) override;

    // The end of the queue: the summary notice, the driver idle, the front ends told, and the
    // shut-down when asked.
    void endQueue(StageDriver& driver);

private:
    // A source that is no longer the file the job started with makes the new file untrustworthy
    // (a truncated source gives a short film that looks whole): the job fails and the new file it
    // wrote goes. Returns whether the output is still there as this job wrote it.
    bool checkSourceUnchanged(StageDriver& driver, bool outputWritten);
    // Starts the next row's job once the event loop comes back, or ends the queue.
    void goOnWithQueue(StageDriver& driver);
    void startNextJob(StageDriver& driver, const QString& jobFilePath);
    void logMuxingResult(StageDriver& driver, bool outputWritten);
    void logResult(StageDriver& driver, bool outputWritten);
    void deleteTemporaryFiles(StageDriver& driver);
    void deleteSource(StageDriver& driver, bool outputWritten);
    void shutDownComputer(StageDriver& driver);

    Host host_;
    Environment environment_;
};

// The size line of a new file: "New AVI file size: K Kbytes / M MB", K its size in kilobytes
// rounded, M K / 1024 with two decimals.
QString newFileSizeLine(qint64 bytes, const NumberFormat& numbers);

} // namespace ombrel
