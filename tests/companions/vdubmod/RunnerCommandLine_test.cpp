/*
 * Checks how parseRunnerCommandLine reads the runner's arguments. The job list may be glued to /s
 * or come as the next argument, with surrounding quotes dropped and letter case ignored. Several
 * job lists keep their order, /x sets exitWhenDone, and --help, /? and --version are recognised.
 * Anything else, including a /s without a path, raises RunnerError.
 */
#include "vdubmod/RunnerCommandLine.h"
#include "vdubmod/RunnerError.h"

#include <gtest/gtest.h>

namespace ombrel::vdub {
namespace {

TEST(RunnerCommandLine, TakesTheJobListGluedToSlashSOrAfterIt) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> jobLists;
        bool exitWhenDone;
    } cases[] = {
        {{"/s/tmp/a b/1pass.jobs", "/x"}, {"/tmp/a b/1pass.jobs"}, true},
        {{"/s", "/tmp/mux.jobs", "/x"}, {"/tmp/mux.jobs"}, true},
        {{"/s\"/tmp/q.jobs\"", "/X"}, {"/tmp/q.jobs"}, true},
        {{"/S/tmp/a.jobs"}, {"/tmp/a.jobs"}, false},
        {{"/s/a.jobs", "/s/b.jobs", "/x"}, {"/a.jobs", "/b.jobs"}, true},
    };
    for (const auto& c : cases) {
        const RunnerCommandLine line = parseRunnerCommandLine(c.arguments);
        EXPECT_EQ(line.jobLists, c.jobLists) << c.arguments.front();
        EXPECT_EQ(line.exitWhenDone, c.exitWhenDone) << c.arguments.front();
        EXPECT_FALSE(line.help);
    }
}

TEST(RunnerCommandLine, KnowsHelpAndVersion) {
    EXPECT_TRUE(parseRunnerCommandLine({"--help"}).help);
    EXPECT_TRUE(parseRunnerCommandLine({"/?"}).help);
    EXPECT_TRUE(parseRunnerCommandLine({"--version"}).version);
}

TEST(RunnerCommandLine, RefusesWhatItDoesNotKnow) {
    // A bare /s, an empty quoted path, an unknown switch, a doubled x, a plain file name and an
    // unknown long option must each be refused.
    const std::vector<std::vector<std::string>> cases = {{"/s"},  {"/s\"\""},   {"/q"},
                                                         {"/xx"}, {"film.avi"}, {"--frobnicate"}};
    for (const auto& arguments : cases) {
        EXPECT_THROW(parseRunnerCommandLine(arguments), RunnerError) << arguments.front();
    }
}

} // namespace
} // namespace ombrel::vdub
