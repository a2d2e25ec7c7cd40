#include "gui/context/WindowContext.h"

#include "pipeline/JobPipeline.h"

namespace ombrel {

WindowContext::WindowContext(Parts parts, QObject* parent) : QObject(parent), parts_(parts) {}

bool WindowContext::jobInProgress() const {
    return parts_.pipeline && parts_.pipeline->driver().jobRunning();
}

SourceAnalysis WindowContext::openSource(const QString& path) {
    SourceAnalysis analysis = source_.open(path);
    if (analysis.accepted()) {
        emit sourceChanged();
    }
    return analysis;
}

void WindowContext::clearSource() {
    if (source_.isLoaded()) {
        source_.clear();
        emit sourceChanged();
    }
}

bool WindowContext::chooseTracks(const TrackChoice& choice) {
    if (!source_.chooseTracks(choice)) {
        return false;
    }
    emit tracksChanged();
    return true;
}

void WindowContext::setOutputPath(const QString& path) {
    if (path != outputPath_) {
        outputPath_ = path;
        emit outputChanged();
    }
}

bool WindowContext::addToQueueAllowed() const {
    return source_.isLoaded() && !tools_.virtualDubMod.path.isEmpty() && !outputPath_.isEmpty();
}

void WindowContext::setTools(const DetectedTools& tools) {
    tools_ = tools;
    emit toolsChanged();
}

void WindowContext::setVirtualDubModBox(const ToolBox& box) {
    tools_.virtualDubMod = box;
    emit toolsChanged();
}

} // namespace ombrel
