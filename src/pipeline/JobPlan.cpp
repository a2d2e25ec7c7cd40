/*
 * Builds a job's ordered list of steps from its settings, and gives the steps two shared helpers:
 * paths in the working folder and a translator for job-list texts.
 */
#include "pipeline/JobPlan.h"

#include "jobs/JobFile.h"
#include "pipeline/AudioSteps.h"
#include "pipeline/EncodingSteps.h"
#include "platform/MessagesInfo.h"

namespace ombrel {

// The default judgement has no messages and no failure, so a step that does not override judge
// lets the job go on.
StepJudgement JobStep::judge(StepContext&, int) {
    return {};
}

QString inWorkingFolder(const StepContext& context, const QString& name) {
    return context.job().workingFolder() + u'/' + name;
}

std::function<QString(const QString&)> jobListTranslator(StepContext& context) {
    // The translator keeps a reference to the context, so it must not be called after the context
    // is gone.
    return [&context](const QString& text) { return context.messages().translate(text); };
}

JobPlan jobPlan(const JobSettings& job, const EncodingHelpers& helpers) {
    JobPlan plan;
    const auto add = [&plan](std::unique_ptr<JobStep> step) { plan.push_back(std::move(step)); };
    // Without a first audio stream the count is 0 whatever audio2 says; otherwise audio2 makes it
    // 2. Example: audio1 true and audio2 false give 1.
    const int streams = !job.audio1 ? 0 : job.audio2 ? 2 : 1;
    if (streams > 0) {
        add(std::make_unique<VideoExtraction>());
        for (int stream = 1; stream <= streams; ++stream) {
            add(std::make_unique<AudioExtraction>(stream));
        }
        if (job.audioConversion) {
            for (int stream = 1; stream <= streams; ++stream) {
                if (audioFormat(job, stream) == u"ac3") {
                    add(std::make_unique<AzidPreparation>(stream));
                }
                add(std::make_unique<LameConversion>(stream));
            }
        }
    } else if (job.audioConversion) {
        add(std::make_unique<ConversionWithoutStream>());
    }
    add(std::make_unique<TargetSizeStep>());
    add(std::make_unique<ScriptWriting>());
    if (helpers.editor && job.edit_avs) {
        add(std::make_unique<ScriptEditing>(*helpers.editor));
    }
    add(std::make_unique<EncodingPass>(1, helpers.errorWatch));
    add(std::make_unique<EncodingPass>(2, helpers.errorWatch));
    if (streams > 0) {
        add(std::make_unique<Muxing>(helpers.errorWatch));
    }
    add(std::make_unique<Completion>());
    return plan;
}

} // namespace ombrel
