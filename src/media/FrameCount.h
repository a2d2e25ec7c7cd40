#pragma once

#include "source/ByteSource.h"
#include "source/SourceProperties.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

namespace ombrel {

// The exact number of frames of the video stream `streamIndex` (MediaVideo::streamIndex) of a file
// that is not an AVI, counted from its packets without decoding them; the other streams are
// skipped unread where the container allows. A file cut short is counted as far as it goes.
// Nothing when the file cannot be opened or holds no such video stream, or when `stop` is
// raised. Safe on any thread; each call opens the file on its own.
std::optional<std::int64_t> countVideoFrames(const QString& path, int streamIndex,
                                             const std::atomic<bool>* stop = nullptr);
// The same over bytes already at hand; `name` only lends its extension to the format probe.
std::optional<std::int64_t> countVideoFrames(const ByteSource& bytes, const QString& name,
                                             int streamIndex,
                                             const std::atomic<bool>* stop = nullptr);

// Takes a count of countVideoFrames into a source's properties: the video's frames, now exact,
// the total frames and the running time made from them, and for a file cut short the video's
// duration. Only for a source with media properties; returns false, changing nothing, otherwise.
bool takeFrameCount(SourceProperties& source, std::int64_t frames);

// Sets the video's frame count and what is made from it (as above), exact or an estimate.
void setVideoFrames(SourceProperties& source, std::int64_t frames, bool exact);

} // namespace ombrel
