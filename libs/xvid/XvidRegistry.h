#pragma once

#include "xvid/XvidSettings.h"

namespace ombrel {

class Registry;

// The codec keeps its configuration under this key of HKEY_CURRENT_USER, one value per setting.
inline constexpr const char* kXvidRegistryKey = "Software\\GNU\\XviD";

// The configuration that the XviD registry key holds, with the codec's defaults for values that
// are absent. The video compressor opens the codec with it, and the job-list runner encodes with
// it when a job list gives no state of its own.
XvidSettings readXvidRegistry(const Registry& registry);

} // namespace ombrel
