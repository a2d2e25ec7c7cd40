#pragma once

#include "source/SourceAnalysis.h"
#include "source/TrackChoice.h"

#include <functional>
#include <optional>

namespace ombrel {

// The source the user has loaded. Only a complete, successful analysis of a file replaces it:
// after a refusal the previous source stays loaded, whole and unchanged.
class LoadedSource {
public:
    // Takes an analysis: on success its properties become the loaded source.
    void take(const SourceAnalysis& analysis);
    // The loaded non-AVI source's audio becomes the chosen tracks; false, changing nothing, for an
    // AVI, no source or a choice the source cannot take.
    bool chooseTracks(const TrackChoice& choice);
    // Changes the loaded source in place when it is still the file at `path` (a finding that
    // took its time, such as an exact frame count); false, changing nothing, otherwise.
    bool update(const QString& path, const std::function<bool(SourceProperties&)>& change);

    bool isLoaded() const { return current_.has_value(); }
    // Only when loaded.
    const SourceProperties& properties() const { return *current_; }
    void clear() { current_.reset(); }

private:
    std::optional<SourceProperties> current_;
};

} // namespace ombrel
