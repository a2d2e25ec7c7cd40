#pragma once

#include "picture/ToolScripts.h"

#include <QObject>

namespace ombrel {

class CroppingTool;
class FileChooser;
class LogoSettingsWindow;
class ResizingTool;
class WindowContext;

// The picture tools of the "Additions" page: the "Cropping" and "Resizing" tools, the logo
// (its switch, "Load logo" with the bitmap checks, its path field and "Logo - settings"). Each
// tool window opens modal to the whole program and returns at once; it frees itself when closed.
class PictureToolsController : public QObject {
    Q_OBJECT
public:
    PictureToolsController(WindowContext& context, FileChooser& chooser);

    CroppingTool* openCropping();
    ResizingTool* openResizing();
    LogoSettingsWindow* openLogoSettings();
    // "Load logo".
    void loadLogo();

private:
    void logoSwitched(bool enabled);
    // The loaded source as the tools' scripts read it, from the Data panel.
    ToolSource toolSource() const;
    bool stayOnTop() const;

    WindowContext& context_;
    FileChooser& chooser_;
};

} // namespace ombrel
