#pragma once

#include <array>

namespace ombrel {

// The stages of a job that each run one outside program.
enum class Stage { AudioExtract, VideoExtract, Lame, Azid, FirstPass, SecondPass, Mux };

// Every stage, in the order in which a stop looks for the one that runs.
inline constexpr std::array<Stage, 7> allStages{
    Stage::AudioExtract, Stage::VideoExtract, Stage::Lame, Stage::Azid,
    Stage::FirstPass,    Stage::SecondPass,   Stage::Mux};

// The XviD passes a job makes; a front end shows the two as one encoding.
inline constexpr int passCount = 2;

// 1 or 2 for the XviD passes, 0 for the stages around them.
constexpr int passNumber(Stage stage) {
    return stage == Stage::FirstPass ? 1 : stage == Stage::SecondPass ? 2 : 0;
}

} // namespace ombrel
