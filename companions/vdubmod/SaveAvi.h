#pragma once

#include "vdubmod/InputFile.h"
#include "vdubmod/JobSettings.h"
#include "vdubmod/Progress.h"

#include <string>

namespace ombrel::vdub {

// SaveAVI: writes `target` with the video of the opened file (copied, or compressed again with
// the codec in full processing) and every audio stream that has a source, in stream order,
// interleaved by time. Throws RunnerError (or StopRequested); the target then does not exist.
void saveAvi(const InputFile& input, const JobSettings& settings, const std::string& target,
             Progress& progress);

} // namespace ombrel::vdub
