#pragma once

#include <QString>
#include <optional>

namespace ombrel {

// The statistics file that the first pass writes and the second pass reads. The library itself
// takes a missing or damaged file silently and then misses the target by far, so the second pass
// checks the file before it starts: a header line "# XviD 2pass stat file ..." and one line per
// frame, "<i|p|b|s> <quant> <intra blocks> <inter blocks> <uncoded blocks> <bytes> <header bytes>".
struct XvidStatsSummary {
    int frames = 0;
    qint64 bytes = 0; // the first pass's output, data only
};

// The summary of a valid file; nothing, with a text that names the file and the fault, when it
// is missing, unreadable, not a statistics file, holds a malformed line or no frame at all.
std::optional<XvidStatsSummary> readXvidStatsFile(const QString& path, QString* error);

} // namespace ombrel
