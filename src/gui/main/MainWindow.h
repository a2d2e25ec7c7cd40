#pragma once

#include "gui/main/ToolsController.h"
#include "gui/messages/DocumentOpening.h"

#include "gui/main/WindowFocusKeeper.h"
#include "gui/main/WindowTexts.h"
#include "gui/script/ScriptEditorWindow.h"
#include "registry/Registry.h"
#include "tools/ToolDetection.h"
#include <QUrl>

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace ombrel {

class FileChooser;
class InterfaceController;
class JobPipeline;
class JobQueue;
class JobsFolderGuard;
class MessagesInfo;
class PipelineNotices;
class ShutDown;
class SourceController;
class AboutWindow;
class TrayController;
class UpdateController;
class WindowContext;
namespace i18n {
class Translator;
}

// The main window: every control of the four group boxes, the settings it keeps, the tray, the
// close query. Each area's behaviour lives in its controller, which reaches the shared state
// through the window's context; adding an area is one line in the constructor.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int clientWidth = 923;
    static constexpr int clientHeight = 651;

    // What the window uses of the outside; each must outlive it.
    struct Services {
        MessagesInfo* messages = nullptr;
        FileChooser* files = nullptr;
        i18n::Translator* translator = nullptr;
        PipelineNotices* notices = nullptr;
        ShutDown* shutDown = nullptr;
        ToolsController::WaitWindow wait;
        // "Start" closes the notice of the last queue.
        std::function<void()> closeNotice;
        // Opens a web page or a document; the desktop's handler when empty.
        DocumentOpener openUrl;
    };
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    WindowContext& context() { return *context_; }
    ToolsController& tools() { return *tools_; }

    // The handed-over open, for each path of the command line and of a second start: the window
    // comes to the front and the file is analysed as the source. Paths that arrive while a modal
    // window is open wait until it closes, then open in order.
    void openHandedOver(const QStringList& paths);
    // "About..." (button and tray menu): the About window, modal to the program; it frees itself
    // when it closes.
    AboutWindow* showAbout();

signals:
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    void disableUntilReady();
    void retranslate();
    void openWaitingPaths();
    void bringToFront();
    void saveSettings();
    QString ownVersion() const;

    Services services_;
    Registry settings_;
    // What the pipeline asks before each job: are the codec and the frame server still there?
    InstalledTools installedTools_;
    WindowTexts texts_;
    WindowFocusKeeper focus_{*this};
    std::unique_ptr<ScriptEditorWindow> scriptEditor_;
    std::unique_ptr<JobQueue> queue_;
    std::unique_ptr<JobPipeline> pipeline_;
    std::unique_ptr<JobsFolderGuard> jobsFolder_;
    WindowContext* context_ = nullptr;
    SourceController* source_ = nullptr;
    ToolsController* tools_ = nullptr;
    InterfaceController* interface_ = nullptr;
    TrayController* tray_ = nullptr;
    UpdateController* updates_ = nullptr;
    QStringList waitingPaths_;
    bool openingPaths_ = false;
};

} // namespace ombrel
