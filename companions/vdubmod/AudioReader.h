#pragma once

#include "vdubmod/InputFile.h"
#include "vdubmod/JobSettings.h"
#include "vdubmod/PacketReader.h"

#include <memory>

namespace ombrel::vdub {

// A reader on an audio stream's source, with that stream selected: an audio stream of the
// opened file (its chunks as stored, unless `chunks` asks for parsed packets) or an external
// file of the given type (always parsed into frames; tags and headers stay behind).
// Throws RunnerError for a missing stream or a file that is not of its type.
std::unique_ptr<PacketReader> openAudioReader(const InputFile* input, const AudioSource& source,
                                              PacketReader::Chunks chunks);

// FFmpeg's name of the reader for an external file type ("wav", "mp3", "ac3", "ogg", "dts").
const char* audioFileFormatName(AudioFileType type);

} // namespace ombrel::vdub
