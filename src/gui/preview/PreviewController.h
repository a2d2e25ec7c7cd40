#pragma once

#include "picture/ToolPreview.h"

#include <QObject>

namespace ombrel {

class WindowContext;
struct PreviewFields;

// The preview area: the main window's "Preview" button and the preview command every tool window
// runs through the context. It reads the main window's fields, writes preview.avs (after the
// borders and logo checks), shows "Please wait..." while the player loads, then the player,
// modally; it returns when the player has closed. Nothing here changes a stored setting.
class PreviewController : public QObject {
    Q_OBJECT
public:
    explicit PreviewController(WindowContext& context);

    void run(const ToolPreview& tool = {});

    // The main window's fields as the preview reads them now.
    PreviewFields fields() const;

private:
    WindowContext& context_;
    bool running_ = false;
};

} // namespace ombrel
