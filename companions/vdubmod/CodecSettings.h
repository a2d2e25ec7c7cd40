#pragma once

#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <optional>

namespace ombrel::vdub {

// The XviD configuration a pass runs with: the state blob of SetCompData when one was given,
// otherwise the codec's own settings under HKEY_CURRENT_USER "Software\GNU\XviD".
// Throws RunnerError when the blob is not a state the codec accepts.
XvidSettings codecSettings(const std::optional<QByteArray>& state);

} // namespace ombrel::vdub
