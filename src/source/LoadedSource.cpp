#include "source/LoadedSource.h"

namespace ombrel {

SourceAnalysis LoadedSource::open(const QString& path) {
    SourceAnalysis analysis = analyseAvi(path);
    take(analysis);
    return analysis;
}

void LoadedSource::take(const SourceAnalysis& analysis) {
    if (analysis.accepted()) {
        current_ = analysis.properties();
    }
}

} // namespace ombrel
