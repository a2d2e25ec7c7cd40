#pragma once

#include <QString>

#include <optional>

namespace ombrel {

// avsFrameSize: the frame width or height (`dimension` "width" or "height") of the file at
// `path`, opened through the AVI file interface and released again. Nothing when the file cannot
// be opened (the preview player then shows "The AVS file could not be opened. Check it." and
// closes); 0 when its information cannot be read or the dimension is neither word.
std::optional<int> avsFrameSize(const QString& path, const QString& dimension,
                                QString* error = nullptr);

} // namespace ombrel
