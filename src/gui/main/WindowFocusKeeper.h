#pragma once

#include "pipeline/StageDriverHost.h"

#include <QPointer>
#include <QWidget>

namespace ombrel {

// Keeps the focus with the user of the main window while the pipeline starts its minimised
// programs: the window of this program that is active before a start, and the front again after
// it (an open modal window before the main window, so a box or editor is not buried).
class WindowFocusKeeper : public FocusKeeper {
public:
    explicit WindowFocusKeeper(QWidget& mainWindow) : mainWindow_(&mainWindow) {}

    QObject* ownForegroundWindow() override;
    void bringApplicationToFront() override;

private:
    QPointer<QWidget> mainWindow_;
};

} // namespace ombrel
