#pragma once

#include "xvid/XvidSettings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ombrel::vdub {

// The XviD configuration a pass runs with: the state blob of SetCompData when one was given,
// otherwise the codec's own settings under HKEY_CURRENT_USER "Software\GNU\XviD".
// Throws RunnerError when the blob is not a state the codec accepts.
XvidSettings codecSettings(const std::optional<std::vector<std::uint8_t>>& state);

} // namespace ombrel::vdub
