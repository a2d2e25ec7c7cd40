#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <functional>

namespace ombrel {

class FileChooser;
class WindowContext;
struct ToolBox;

// The "Applications control panel": finds VirtualDubMod, XviD and the frame server when the window
// is created, shows each box's state, and lets the user choose another VirtualDubMod ("Set path").
class ToolsController : public QObject {
    Q_OBJECT
public:
    struct WaitWindow {
        std::function<void()> show;
        std::function<void()> close;
    };
    ToolsController(WindowContext& context, FileChooser& chooser, WaitWindow wait);
    ~ToolsController() override;

    // Finds the three tools. The quick steps run at once; a search of the program folders runs
    // on a worker thread with the wait window shown, so the window keeps painting, and the
    // VirtualDubMod box is filled when it ends.
    void detect();
    // From the start of the long search until its result is shown.
    bool searching() const { return searching_; }
    // "Set path".
    void choosePath();

private:
    void showBoxes();
    void virtualDubModFound(const QString& path);

    WindowContext& context_;
    FileChooser& chooser_;
    WaitWindow wait_;
    QFutureWatcher<QString> search_;
    bool searching_ = false;
};

} // namespace ombrel
