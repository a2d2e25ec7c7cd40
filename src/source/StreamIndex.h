#pragma once

#include "source/AviLayout.h"

#include <cstdint>
#include <optional>

namespace ombrel {

// The number of data bytes that a stream's index entries give for it: the OpenDML index of the
// stream's list ("indx" and the "ix##" chunks it points to) when it has entries, else the
// legacy index ("idx1") of the first RIFF chunk. Nothing when neither index can be read; a
// damaged index is never a reason to refuse the file, it only cannot be used.
std::optional<std::uint64_t> indexedStreamBytes(const AviLayout& layout, const Chunk& streamList,
                                                int streamNumber);

} // namespace ombrel
