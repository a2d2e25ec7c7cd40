#pragma once

#include "vdubmod/InputFile.h"
#include "vdubmod/JobSettings.h"
#include "vdubmod/Progress.h"

#include <string>

namespace ombrel::vdub {

// stream[n].Demux: the stream's data as it is, in a file of its own: the bare frames of MP3
// (no tag added), AC3 and DTS, the raw bytes of anything else, and Vorbis in an Ogg file (the
// only way Vorbis can stand alone).
void demuxAudio(const InputFile* input, const JobSettings& settings, int stream,
                const std::string& target, Progress& progress);

// stream[n].SaveWAV: the stream's data, unchanged, in a WAV file (RF64 past 4 GB).
void saveWav(const InputFile* input, const JobSettings& settings, int stream,
             const std::string& target, Progress& progress);

} // namespace ombrel::vdub
