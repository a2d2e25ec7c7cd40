/*
 * Holds at most one loaded source: only an accepted analysis replaces it, and edits reach it only
 * while its path still matches.
 */
#include "source/LoadedSource.h"

namespace ombrel {

void LoadedSource::take(const SourceAnalysis& analysis) {
    if (analysis.accepted()) {
        current_ = analysis.properties();
    }
}

bool LoadedSource::update(const QString& path,
                          const std::function<bool(SourceProperties&)>& change) {
    // The short-circuit keeps `change` from running when nothing is loaded or another file is
    // loaded.
    return current_ && current_->path == path && change(*current_);
}

bool LoadedSource::chooseTracks(const TrackChoice& choice) {
    return current_ && applyTrackChoice(*current_, choice);
}

} // namespace ombrel
