#pragma once

#include "pipeline/JobFailure.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace ombrel {

class StageDriver;
struct JobSettings;

// What a step found in the files its program left: the log's message lines (each followed by an
// empty line), and the failure that ends the job, or none when the job goes on with its next
// step.
struct StepJudgement {
    QStringList messages;
    std::optional<JobFailure> failure;
};

// One step of a job. It starts its program through the driver, or does its work at once; the
// driver calls `judge` when the program has ended (or at once for a step without one) and goes
// on with the next step unless the judgement holds a failure.
class JobStep {
public:
    virtual ~JobStep() = default;

    enum class Started {
        Program, // its program runs; judge follows its end
        Done,    // nothing runs; judge follows at once
        HandedOn // the rest of the job is this step's own (the encoding stages)
    };
    virtual Started start(StageDriver& driver) = 0;
    // `exitCode` is the program's (0 for a step without one).
    virtual StepJudgement judge(StageDriver& driver, int exitCode) = 0;
};

using JobPlan = std::vector<std::unique_ptr<JobStep>>;

// A job's steps in their order, from its settings. A job with audio copies its video stream,
// then each audio stream; with the MP3 conversion, each stream in turn goes through azid (ac3
// streams only) and lame. Then the encoding stages take over: target size, script, editor, the
// two passes, muxing and the completion.
JobPlan jobPlan(const JobSettings& job);

} // namespace ombrel
