#pragma once

#include "picture/BitmapFileHeader.h"

#include <QString>
#include <optional>

namespace ombrel {

class MessagesInfo;

// The logo plug-in draws only 24-bit bitmaps; anything else fails the job's first pass.
inline constexpr quint16 kLogoBitCount = 24;

// Made when a logo is chosen, before it can reach a job: a file that is not a readable bitmap is
// refused after the reader's own message, a bitmap of another bit count with a warning naming it.
// The header of an accepted logo, or nothing.
std::optional<BitmapFileHeader> acceptedLogoBitmap(const QString& path, MessagesInfo& messages);

} // namespace ombrel
