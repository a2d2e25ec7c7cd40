/*
 * Holds the main window's shared state (the loaded source, the output path and the detected tools)
 * and announces each change by a signal. sourceChanged marks a new or cleared source,
 * sourceUpdated a change to the same source, such as chosen tracks or a counted frame total. When
 * a source's frame count is not exact, a low-priority thread counts the frames and queues the
 * total back to this object's thread. Any change of source, and destruction, first stops and joins
 * that thread.
 */
#include "gui/context/WindowContext.h"

#include "media/AnySourceAnalysis.h"
#include "media/FrameCount.h"
#include "pipeline/JobPipeline.h"

#include <QThread>

namespace ombrel {

WindowContext::WindowContext(Parts parts, QObject* parent) : QObject(parent), parts_(parts) {}

// Joins the counting thread, which captures this object, before the object goes away.
WindowContext::~WindowContext() {
    stopCountingFrames();
}

bool WindowContext::jobInProgress() const {
    // Without a pipeline no job can be running.
    return parts_.pipeline && parts_.pipeline->driver().jobRunning();
}

SourceAnalysis WindowContext::openSource(const QString& path) {
    SourceAnalysis analysis = analyseSource(path);
    // A rejected analysis leaves the current source and its counting untouched; it is returned
    // either way, so the caller can report it.
    if (analysis.accepted()) {
        stopCountingFrames();
        source_.take(analysis);
        emit sourceChanged();
        countFrames();
    }
    return analysis;
}

void WindowContext::countFrames() {
    const SourceProperties& source = source_.properties();
    // No media, or a frame count already exact: nothing to count.
    if (!source.media || source.media->video.framesExact) {
        return;
    }
    // Each run gets a fresh stop flag shared with its thread; path and stream index are copied, so
    // the thread never reads source_.
    stopCounting_ = std::make_shared<std::atomic<bool>>(false);
    frameCounter_.reset(QThread::create(
        [this, stop = stopCounting_, path = source.path, stream = source.media->video.streamIndex] {
            const std::optional<std::int64_t> frames = countVideoFrames(path, stream, stop.get());
            if (!frames) {
                return;
            }
            // Queued to this object: a context gone meanwhile (it waits for this thread) drops it.
            QMetaObject::invokeMethod(
                this,
                [this, path, frames = *frames] {
                    if (source_.update(path, [frames](SourceProperties& properties) {
                            return takeFrameCount(properties, frames);
                        })) {
                        emit sourceUpdated();
                    }
                },
                Qt::QueuedConnection);
        }));
    // Started at low priority so counting competes little with the interface.
    frameCounter_->start(QThread::LowPriority);
}

void WindowContext::stopCountingFrames() {
    // The flag the running count was handed is raised before waiting for the thread.
    if (stopCounting_) {
        *stopCounting_ = true;
    }
    if (frameCounter_) {
        frameCounter_->wait();
        frameCounter_.reset();
    }
}

void WindowContext::clearSource() {
    // With nothing loaded there is nothing to stop, and no signal is sent.
    if (source_.isLoaded()) {
        stopCountingFrames();
        source_.clear();
        emit sourceChanged();
    }
}

bool WindowContext::chooseTracks(const TrackChoice& choice) {
    if (!source_.chooseTracks(choice)) {
        return false;
    }
    emit sourceUpdated();
    return true;
}

void WindowContext::setOutputPath(const QString& path) {
    // Setting the same path again sends no signal.
    if (path != outputPath_) {
        outputPath_ = path;
        emit outputChanged();
    }
}

bool WindowContext::addToQueueAllowed() const {
    // Queueing needs a loaded source, a VirtualDubMod path and an output path; the other tools are
    // not checked here.
    return source_.isLoaded() && !tools_.virtualDubMod.path.isEmpty() && !outputPath_.isEmpty();
}

void WindowContext::setTools(const DetectedTools& tools) {
    // Every call signals, even when the tools are unchanged.
    tools_ = tools;
    emit toolsChanged();
}

void WindowContext::setVirtualDubModBox(const ToolBox& box) {
    tools_.virtualDubMod = box;
    emit toolsChanged();
}

} // namespace ombrel
