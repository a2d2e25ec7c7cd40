#pragma once

#include "source/AviLayout.h"

#include <cstdint>
#include <optional>

namespace ombrel {

// The number of data bytes that a stream's index entries give for it: the OpenDML index of the
// stream's list ("indx" and the "ix##" chunks it points to) when it has entries, else the
// legacy index ("idx1") of the first RIFF chunk when the file has no extension chunks. Nothing
// when neither index can be read; a damaged index is never a reason to refuse the file, it only
// cannot be used.
std::optional<std::uint64_t> indexedStreamBytes(const AviLayout& layout, const Chunk& streamList,
                                                int streamNumber);

// The number of chunks the same index lists for the stream: for a video stream, its frames as
// they are in the file (dropped frames, listed with no data, included).
std::optional<std::uint64_t> indexedStreamChunks(const AviLayout& layout, const Chunk& streamList,
                                                 int streamNumber);

} // namespace ombrel
