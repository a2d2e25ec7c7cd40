#include "FuzzInputs.h"
#include "fuzz/FuzzReplay.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string_view>

using namespace ombrel::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

const std::filesystem::path fuzzFolder = std::filesystem::path(OMBREL_SOURCE_DIR) / "fuzz";

struct FuzzTarget {
    const char* name; // its folder below fuzz/
    FuzzEntry entry;
};

const FuzzTarget fuzzTargets[] = {
    {"avs", &ombrel::fuzz::runScriptInput},
    {"source", &ombrel::fuzz::analyseSourceInput},
    {"joblist", &ombrel::fuzz::readJobListInput},
    {"registry", &ombrel::fuzz::readRegistryFileInput},
    {"subtitles", &ombrel::fuzz::readSubtitleInput},
};

void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}

class FuzzTargetReplay : public ::testing::TestWithParam<FuzzTarget> {};

// The seeds are what the fuzzer starts from: a target without any would start from nothing, and
// its replay would prove nothing.
TEST_P(FuzzTargetReplay, EverySeedPassesTheEntry) {
    const std::filesystem::path corpus = fuzzFolder / GetParam().name / "corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    const FuzzReplay replay = replayFuzzFolder(corpus, GetParam().entry);
    EXPECT_THAT(replay.replayed, Not(IsEmpty())) << corpus;
    EXPECT_THAT(replay.escaped, IsEmpty());
}

// A crash the fuzzer found is kept here once its fault is mended, so it can never come back.
TEST_P(FuzzTargetReplay, EveryCrashEverFoundPassesTheEntry) {
    const std::filesystem::path crashes = fuzzFolder / GetParam().name / "crashes";
    ASSERT_TRUE(std::filesystem::is_directory(crashes)) << crashes;
    EXPECT_THAT(replayFuzzFolder(crashes, GetParam().entry).escaped, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzTargetReplay, ::testing::ValuesIn(fuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void refuseTheWordBad(const std::uint8_t* data, std::size_t size) {
    if (std::string_view(reinterpret_cast<const char*>(data), size) == "bad") {
        throw std::runtime_error("refused");
    }
}

// The replay must hand over every file, whole, and name each one whose input escaped: otherwise
// the replays above would pass on folders they never read.
TEST(FuzzReplayFolder, ReplaysEveryFileWholeAndNamesWhatEscaped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    writeFile(folder / "crash-1", "good");
    writeFile(folder / "crash-2", "bad");
    writeFile(folder / "seed", std::string_view("b\0ad", 4));
    writeFile(folder / ".gitkeep", "bad");
    std::filesystem::create_directory(folder / "folder");

    const FuzzReplay replay = replayFuzzFolder(folder, &refuseTheWordBad);
    EXPECT_THAT(replay.replayed, ElementsAre("crash-1", "crash-2", "seed"));
    ASSERT_THAT(replay.escaped, ElementsAre(HasSubstr("crash-2")));
    EXPECT_THAT(replay.escaped.front(), HasSubstr("refused"));
}

} // namespace
