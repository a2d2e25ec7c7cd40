/*
 * Checks that jobPlan turns a job's audio streams, conversion setting and edit flag into steps in
 * the order they run, reading only each step's name and never running the plan. The plan is built
 * once with an editor that does nothing and once with no editor, to show the script editor step is
 * planned only when an editor exists.
 */
#include "jobs/JobFile.h"
#include "pipeline/JobPlan.h"
#include "pipeline/ScriptEditor.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

namespace ombrel {
namespace {

struct NoEditor : ScriptEditor {
    // The callback is never called; that is enough here, since the plan is never run.
    void editScript(const QString&, std::function<void()>) override {}
};

struct PlanCase {
    const char* what;
    std::optional<QString> audio1;
    std::optional<QString> audio2;
    bool convert;
    bool edit;
    QStringList steps;
};

class JobPlanOrder : public ::testing::TestWithParam<PlanCase> {};

TEST_P(JobPlanOrder, ListsTheJobsStepsInTheOrderTheyRun) {
    const PlanCase& c = GetParam();
    JobSettings job;
    job.audio1 = c.audio1;
    job.audio2 = c.audio2;
    if (c.convert) {
        job.audioConversion =
            JobSettings::AudioConversion{QStringLiteral("CBR"), QStringLiteral("128")};
    }
    job.edit_avs = c.edit;
    NoEditor editor;
    QStringList names;
    // Only the steps' names are read, so the dependencies passed here just decide which steps
    // exist.
    for (const auto& step : jobPlan(job, {nullptr, &editor})) {
        names << step->name();
    }
    EXPECT_EQ(names, c.steps) << c.what;
}

const QStringList encoding{"target size", "script", "pass 1", "pass 2"};
const QStringList editedEncoding{"target size", "script", "script editor", "pass 1", "pass 2"};
const QStringList muxed{"muxing", "completion"};

// All extractions come before any conversion. The ac3 stream is decoded by azid before its lame
// step, while the mp3 stream goes straight to lame.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobPlanOrder,
    ::testing::Values(
        PlanCase{"no audio", {}, {}, false, false, encoding + QStringList{"completion"}},
        PlanCase{"no audio, the editor asked for",
                 {},
                 {},
                 false,
                 true,
                 editedEncoding + QStringList{"completion"}},
        PlanCase{"no audio but the conversion still set",
                 {},
                 {},
                 true,
                 false,
                 QStringList{"conversion without audio"} + encoding + QStringList{"completion"}},
        PlanCase{"one stream kept",
                 QStringLiteral("mp3"),
                 {},
                 false,
                 false,
                 QStringList{"video extraction", "audio extraction 1"} + encoding + muxed},
        PlanCase{"two streams converted, the ac3 one through azid", QStringLiteral("mp3"),
                 QStringLiteral("ac3"), true, false,
                 QStringList{"video extraction", "audio extraction 1", "audio extraction 2",
                             "lame 1", "azid 2", "lame 2"} +
                     encoding + muxed}));

TEST(JobPlan, WithoutAnEditorAJobThatAsksForOneGoesStraightToItsFirstPass) {
    JobSettings job;
    job.edit_avs = true;
    QStringList names;
    // With no editor given, the edit flag adds no step and the script leads straight to pass 1.
    for (const auto& step : jobPlan(job, {})) {
        names << step->name();
    }
    EXPECT_EQ(names, encoding + QStringList{"completion"});
}

} // namespace
} // namespace ombrel
