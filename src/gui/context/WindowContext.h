#pragma once

#include "picture/ToolPreview.h"
#include "source/LoadedSource.h"
#include "tools/ToolDetection.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>

class QThread;

namespace ombrel {

class JobPipeline;
class JobQueue;
class MessagesInfo;
class Registry;
class WindowTexts;
namespace i18n {
class Translator;
}

// What every area of the main window shares, and the one way an area's controller reaches it:
// the window's controls by name, the loaded source, the output, the tools found, the queue and
// the pipeline, the message boxes, the settings and the interface language, and signals when any
// of them changes. A controller takes the context in its constructor, finds its controls, and
// connects to these signals; it never reaches into another area's controller.
class WindowContext : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window = nullptr;
        WindowTexts* texts = nullptr;
        MessagesInfo* messages = nullptr;
        Registry* settings = nullptr;
        i18n::Translator* translator = nullptr;
        JobQueue* queue = nullptr;
        JobPipeline* pipeline = nullptr;
    };
    explicit WindowContext(Parts parts, QObject* parent = nullptr);
    ~WindowContext() override;

    QWidget& window() const { return *parts_.window; }
    // The control named `name` (ControlNames.h); it must exist.
    template <class T> T* control(const char* name) const {
        T* found = parts_.window->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT_X(found, "WindowContext::control", name);
        return found;
    }
    WindowTexts& texts() const { return *parts_.texts; }
    MessagesInfo& messages() const { return *parts_.messages; }
    Registry& settings() const { return *parts_.settings; }
    i18n::Translator& translator() const { return *parts_.translator; }
    JobQueue& queue() const { return *parts_.queue; }
    JobPipeline& pipeline() const { return *parts_.pipeline; }

    // From its start to its end or abort, the pauses between stages and an open script editor
    // included.
    bool jobInProgress() const;

    const LoadedSource& source() const { return source_; }
    // Analyses `path`; only an accepted file replaces the loaded source (and signals it). A file
    // whose frame count is an estimate has its frames counted off the event loop, and the source
    // is updated (and signals it) once they are.
    SourceAnalysis openSource(const QString& path);
    // No source loaded any more (a job's settings reset); signals it.
    void clearSource();
    // The loaded source's tracks a job takes (a non-AVI source only); signals a change.
    bool chooseTracks(const TrackChoice& choice);

    QString outputPath() const { return outputPath_; }
    void setOutputPath(const QString& path);

    // "Add to queue" (and Ctrl+D) needs a source, a VirtualDubMod and an output.
    bool addToQueueAllowed() const;

    const DetectedTools& tools() const { return tools_; }
    void setTools(const DetectedTools& tools);
    void setVirtualDubModBox(const ToolBox& box);

    // The preview command: the main window's "Preview" and every tool window's own "Preview" run
    // it, a tool passing its live values. Nothing happens until the preview area has set it.
    void setPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }
    void runPreview(const ToolPreview& tool = {}) const {
        if (previewRunner_) {
            previewRunner_(tool);
        }
    }

signals:
    // A source was loaded, or the loaded one cleared.
    void sourceChanged();
    // The loaded source changed in place: other tracks were chosen, or its frames counted.
    void sourceUpdated();
    void outputChanged();
    void toolsChanged();
    // After the window's own texts were translated again.
    void languageChanged();

private:
    void countFrames();
    void stopCountingFrames();

    Parts parts_;
    LoadedSource source_;
    QString outputPath_;
    DetectedTools tools_;
    PreviewRunner previewRunner_;
    std::unique_ptr<QThread> frameCounter_;
    // Shared with the counting thread, which may outlive a stop by the time it takes to notice.
    std::shared_ptr<std::atomic<bool>> stopCounting_;
};

} // namespace ombrel
