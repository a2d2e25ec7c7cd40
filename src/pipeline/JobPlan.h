#pragma once

#include "pipeline/JobFailure.h"
#include "pipeline/Stage.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ombrel {

class ErrorWatch;
class JobLog;
class MessagesInfo;
class ProcessComponent;
class ScriptEditor;
struct DriverEnvironment;
struct JobRuntime;
struct JobSettings;
struct ToolCommand;

// What a step may do with the running job. The stage driver gives it to the steps it runs.
class StepContext {
public:
    virtual const JobSettings& job() const = 0;
    // What the steps hand on to one another (the XviD target size, the audio stream noted last,
    // the runner's error text) and the job's failures.
    virtual JobRuntime& state() = 0;
    virtual const DriverEnvironment& environment() const = 0;
    virtual MessagesInfo& messages() = 0;
    virtual JobLog& log() = 0;

    // Saves the log. When it cannot be written the job ends (at once, or when the program that
    // runs ends) and the step returns Started::Ended.
    virtual bool saveLogOrEnd() = 0;

    // Writes a job list into the working folder and starts VirtualDubMod on it, with the steps
    // around every start: focus noted, preview panes hidden, start at the job's priority (then
    // `afterStart`, where the error watch is armed); after the runner has had its time to read
    // its preferences they are put back, the focus is taken back and `message` is logged. A job
    // list that cannot be written ends the job.
    virtual void startVirtualDubMod(Stage stage, const QString& jobListName,
                                    const QStringList& jobList, const QString& message,
                                    const std::function<void()>& afterStart = {}) = 0;
    // Starts azid or lame; `message` is logged right after the start, the focus is taken back
    // after the program's time to come up.
    virtual void startAudioTool(Stage stage, const ToolCommand& command,
                                const QString& message) = 0;
    virtual ProcessComponent& component(Stage stage) = 0;
    // No stage runs any more.
    virtual void clearRunning() = 0;

    // Goes on with the next step, from the event loop, unless the job has been stopped or has
    // ended meanwhile: for a step that waits for the user.
    virtual std::function<void()> goOnLater() = 0;
    // Ends the job through the completion.
    virtual void completeJob() = 0;
    // Ends the job through the completion because something of this machine failed: marks the
    // setup failed, logs `reason` as a message line with an empty line, saves.
    virtual void endJobForSetupFailure(const QString& reason) = 0;

protected:
    ~StepContext() = default;
};

// What a step found in the files its program left: the log's message lines, and the failure
// that ends the job, or none when the job goes on with its next step.
struct StepJudgement {
    QStringList messages;
    std::optional<JobFailure> failure;
    // Each message line is followed by an empty line; the second pass's failure has always ended
    // its last one without.
    bool emptyLineAfterLast = true;
};

// One step of a job. It starts its program, or does its work at once; the driver calls `judge`
// when the program has ended (or at once for a step without one), logs the judgement and goes
// on with the next step, or ends the job through the completion on a failure.
class JobStep {
public:
    virtual ~JobStep() = default;

    // What it does, for whoever reads a plan: "audio extraction 2".
    virtual QString name() const = 0;

    enum class Started {
        Running, // its program runs, or the user works: judge follows the end
        Done,    // nothing runs: judge follows at once
        Ended    // the job has ended (or ends with the program that runs): nothing follows
    };
    virtual Started start(StepContext& context) = 0;
    // `exitCode` is the program's (0 for a step without one).
    virtual StepJudgement judge(StepContext& context, int exitCode);
};

using JobPlan = std::vector<std::unique_ptr<JobStep>>;

// `name` in the running job's working folder.
QString inWorkingFolder(const StepContext& context, const QString& name);
// Translates the runner's texts that a job list carries.
std::function<QString(const QString&)> jobListTranslator(StepContext& context);

// What the encoding steps use beside the driver; either may be none: no error window is watched
// for, and a job that asks to edit its script goes on at once (a program without windows).
struct EncodingHelpers {
    ErrorWatch* errorWatch = nullptr;
    ScriptEditor* editor = nullptr;
};

// A job's steps in their order, from its settings: the whole job after the checks of its start.
// A job with audio copies its video stream, then each audio stream; with the MP3 conversion, each
// stream in turn goes through azid (ac3 streams only) and lame. Then the target size, the script
// (and its editor when the job asks for it and there is one), the two XviD passes, the muxing for
// a job with audio, and the completion, which a failing step jumps to.
JobPlan jobPlan(const JobSettings& job, const EncodingHelpers& helpers);

} // namespace ombrel
