#include "pipeline/JobProgressEstimate.h"

#include <gtest/gtest.h>
#include <vector>

namespace ombrel {
namespace {

// A progress line of the runner: the stage, frames done of the total, ms since the stage began.
struct Line {
    Stage stage;
    long long done;
    long long total;
    qint64 elapsedMs;
};

// Feeds the lines as the pipeline tells them: a stage starts at its first line and ends when the
// next stage starts.
void feed(JobProgressEstimate& estimate, const std::vector<Line>& lines) {
    std::optional<Stage> stage;
    for (const Line& line : lines) {
        if (stage != line.stage) {
            if (stage) {
                estimate.stageEnded(*stage);
            }
            estimate.stageStarted(line.stage);
            stage = line.stage;
        }
        StageProgress progress;
        progress.stage = line.stage;
        progress.pass = passNumber(line.stage);
        progress.framesDone = line.done;
        progress.framesTotal = line.total;
        progress.stageElapsedMs = line.elapsedMs;
        estimate.progress(progress);
    }
}

// A first pass of 1000 frames at 10 ms a frame, from its first line at 500 ms.
const std::vector<Line> wholeFirstPass{{Stage::FirstPass, 0, 1000, 500},
                                       {Stage::FirstPass, 1000, 1000, 10500}};

std::vector<Line> after(std::vector<Line> before, const std::vector<Line>& more) {
    before.insert(before.end(), more.begin(), more.end());
    return before;
}

struct EstimateCase {
    const char* name;
    double ratio;
    std::vector<Line> lines;
    int percent;
    std::optional<double> fps;
    std::optional<qint64> msLeft;
};

class Estimate : public testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, WeighsThePassesByTheirSpeed) {
    const EstimateCase& c = GetParam();
    JobProgressEstimate estimate(c.ratio);
    estimate.jobStarted();
    feed(estimate, c.lines);
    EXPECT_EQ(estimate.percent(), c.percent);
    EXPECT_EQ(estimate.framesPerSecond(), c.fps);
    EXPECT_EQ(estimate.millisecondsLeft(), c.msLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Estimate,
    testing::Values(
        // The copy before the passes: its own speed, no time left for the job yet.
        EstimateCase{"VideoCopy",
                     1.0,
                     {{Stage::VideoExtract, 0, 100, 200}, {Stage::VideoExtract, 50, 100, 1200}},
                     0,
                     50.0,
                     std::nullopt},
        // One line gives no speed: the share of the frames, no time.
        EstimateCase{"FirstPassOneLine",
                     1.0,
                     {{Stage::FirstPass, 250, 1000, 900}},
                     12,
                     std::nullopt,
                     std::nullopt},
        // 250 of 1000 frames at 10 ms: 2.5 s of 20 s done, 7.5 s + 10 s left, and the 0.5 s the
        // first pass took to come up, again for the second.
        EstimateCase{"FirstPassEvenRatio",
                     1.0,
                     {{Stage::FirstPass, 0, 1000, 500}, {Stage::FirstPass, 250, 1000, 3000}},
                     12,
                     100.0,
                     18000},
        // The second pass assumed 1.5 times slower: 2.5 s of 25 s, 7.5 s + 0.5 s + 15 s left.
        EstimateCase{"FirstPassSlowerSecond",
                     1.5,
                     {{Stage::FirstPass, 0, 1000, 500}, {Stage::FirstPass, 250, 1000, 3000}},
                     10,
                     100.0,
                     23000},
        // The second pass at its start, with no speed yet: the ratio's guess.
        EstimateCase{"SecondPassStart", 1.5,
                     after(wholeFirstPass, {{Stage::SecondPass, 0, 1000, 400}}), 40, std::nullopt,
                     15000},
        // Its own speed once measured: 20 ms a frame, half done.
        EstimateCase{"SecondPassMeasured", 1.0,
                     after(wholeFirstPass, {{Stage::SecondPass, 0, 1000, 400},
                                            {Stage::SecondPass, 500, 1000, 10400}}),
                     66, 50.0, 10000},
        // A program that counts again from 0 is measured from there.
        EstimateCase{"FirstPassRestarted",
                     1.0,
                     {{Stage::FirstPass, 0, 1000, 0},
                      {Stage::FirstPass, 500, 1000, 100},
                      {Stage::FirstPass, 0, 1000, 1000},
                      {Stage::FirstPass, 100, 1000, 2000}},
                     5,
                     100.0,
                     19000},
        // The muxing after the passes: the job at 100%, the muxing's own time left.
        EstimateCase{"Muxing", 1.0,
                     after(after(wholeFirstPass, {{Stage::SecondPass, 0, 1000, 0},
                                                  {Stage::SecondPass, 1000, 1000, 20000}}),
                           {{Stage::Mux, 0, 1000, 100}, {Stage::Mux, 500, 1000, 600}}),
                     100, 1000.0, 500}),
    [](const testing::TestParamInfo<EstimateCase>& info) { return info.param.name; });

TEST(JobProgressEstimate, LearnsTheRatioFromAWholeJobForTheNext) {
    JobProgressEstimate estimate(1.0);
    estimate.jobStarted();
    // The second pass needs 20 ms a frame where the first needed 10.
    feed(estimate, after(wholeFirstPass, {{Stage::SecondPass, 0, 1000, 0},
                                          {Stage::SecondPass, 1000, 1000, 20000}}));
    estimate.stageEnded(Stage::SecondPass);
    EXPECT_DOUBLE_EQ(estimate.secondPassRatio(), 2.0);

    estimate.jobStarted();
    EXPECT_EQ(estimate.percent(), 0);
    EXPECT_EQ(estimate.millisecondsLeft(), std::nullopt);
    feed(estimate, {{Stage::FirstPass, 0, 500, 0}, {Stage::FirstPass, 100, 500, 1000}});
    // 400 frames of this pass and 500 of the next at twice 10 ms.
    EXPECT_EQ(estimate.millisecondsLeft(), 4000 + 10000);
    EXPECT_EQ(estimate.percent(), 6);
}

TEST(JobProgressEstimate, AStoppedSecondPassTeachesNothing) {
    JobProgressEstimate estimate(1.0);
    estimate.jobStarted();
    feed(estimate, after(wholeFirstPass,
                         {{Stage::SecondPass, 0, 1000, 0}, {Stage::SecondPass, 100, 1000, 5000}}));
    estimate.stageEnded(Stage::SecondPass);
    EXPECT_DOUBLE_EQ(estimate.secondPassRatio(), 1.0);
}

} // namespace
} // namespace ombrel
