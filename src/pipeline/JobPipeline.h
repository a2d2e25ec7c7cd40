#pragma once

#include "pipeline/ErrorWatch.h"
#include "pipeline/JobCompletion.h"
#include "pipeline/PipelineNotices.h"
#include "pipeline/PipelineQueue.h"
#include "pipeline/StageDriver.h"

#include <filesystem>
#include <memory>

namespace ombrel {

class ScriptEditor;
class ShutDown;

// The whole re-encoding pipeline as the main window (and the command-line front end) owns it: the
// stage driver with the plan of a job's steps, the completion step and the error watch, and the
// two ways a job is stopped from outside ("Stop", and closing the program while a job runs).
class JobPipeline {
public:
    struct Host {
        PipelineQueue* queue = nullptr;
        ToolPresence* tools = nullptr;
        MessagesInfo* messages = nullptr;
        PipelineNotices* notices = nullptr;
        ShutDown* shutDown = nullptr;   // none: the computer is never switched off
        ScriptEditor* editor = nullptr; // none: scripts are not edited
        FocusKeeper* focus = nullptr;   // none: the program has no windows
    };
    struct Environment {
        StageDriver::Environment driver;
        QString jobsFolder;                 // where the queue's job files lie
        PluralTranslate plural;             // none: the English forms
        std::filesystem::path errorWindows; // empty: the runner's folder of this user

        // This machine, this user, this program.
        static Environment system();
    };

    JobPipeline(Host host, Environment environment, VdmPreferences preferences);
    ~JobPipeline();
    JobPipeline(const JobPipeline&) = delete;
    JobPipeline& operator=(const JobPipeline&) = delete;

    StageDriver& driver() { return *driver_; }
    JobCompletion& completion() { return completion_; }
    ErrorWatch& errorWatch() { return errorWatch_; }

    // Points the driver's job file at a job file and starts its job.
    void startJob(const QString& jobFilePath);

    // "Stop": asks "Do you really want to abort your current job?"; Yes stops the job.
    void askToStopJob();

    // Why a job is stopped: by the user, who is asked whether it leaves the queue, or because the
    // program closes, when nothing is asked.
    enum class StopCause { User, ProgramClosing };

    // Stops the running job: terminates its process, marks it "aborted", offers to remove it from
    // the queue (unless the program is closing), logs "Job aborted by user." and shows the notice.
    // The queue does not go on: the front ends hear that it has ended.
    void abortJob(StopCause cause = StopCause::User);

private:
    Host host_;
    Environment environment_;
    ErrorWatch errorWatch_;
    JobCompletion completion_;
    std::unique_ptr<StageDriver> driver_;
};

} // namespace ombrel
