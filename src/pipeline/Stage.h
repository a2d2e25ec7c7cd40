#pragma once

#include "i18n/Marker.h"

#include <array>
#include <cstddef>

namespace ombrel {

// The stages of a job that each run one outside program.
enum class Stage { AudioExtract, VideoExtract, Lame, Azid, FirstPass, SecondPass, Mux };

// What a stage is called and how it reports, for everyone that names it: the driver, the log, the
// progress bar and the queue page. A new stage is one row here.
struct StageFacts {
    Stage stage;
    const char* logWords;     // the log line of a program killed during it: "... during the muxing"
    const char* progressName; // the progress bar's name for it
    const char* statusWords;  // the queue page's words for it, translated where shown
    int pass;                 // 1 or 2 for the XviD passes, 0 for the stages around them
    bool writesProgress;      // its program writes the runner's progress lines
    const char* processName;  // the name of the process component that runs its program
};

// Every stage in the order of the enum, which is the order in which a stop looks for the one that
// runs.
inline constexpr std::array<StageFacts, 7> stageTable{{
    {Stage::AudioExtract, "the audio extraction", "Audio copy", NL_("Copying the audio"), 0, true,
     "audioExtractProcess"},
    {Stage::VideoExtract, "the video extraction", "Video copy", NL_("Copying the video"), 0, true,
     "videoExtractProcess"},
    {Stage::Lame, "the audio conversion", "", NL_("Encoding the MP3 audio"), 0, false,
     "lameProcess"},
    {Stage::Azid, "the ac3 preparation", "", NL_("Decoding the AC3 audio"), 0, false,
     "azidProcess"},
    {Stage::FirstPass, "the first pass", "First pass", NL_("First pass"), 1, true,
     "firstPassProcess"},
    {Stage::SecondPass, "the second pass", "Second pass", NL_("Second pass"), 2, true,
     "secondPassProcess"},
    {Stage::Mux, "the muxing", "Muxing", NL_("Muxing"), 0, true, "muxProcess"},
}};

constexpr const StageFacts& stageFacts(Stage stage) {
    return stageTable[std::size_t(stage)];
}

static_assert(
    [] {
        for (std::size_t row = 0; row < stageTable.size(); ++row) {
            if (std::size_t(stageTable[row].stage) != row) {
                return false;
            }
        }
        return true;
    }(),
    "each stage's row stands at the stage's place in the enum");

// Every stage, in the order in which a stop looks for the one that runs.
inline constexpr std::array<Stage, 7> allStages{
    Stage::AudioExtract, Stage::VideoExtract, Stage::Lame, Stage::Azid,
    Stage::FirstPass,    Stage::SecondPass,   Stage::Mux};

// The XviD passes a job makes; a front end shows the two as one encoding.
inline constexpr int passCount = 2;

// 1 or 2 for the XviD passes, 0 for the stages around them.
constexpr int passNumber(Stage stage) {
    return stageFacts(stage).pass;
}

} // namespace ombrel
