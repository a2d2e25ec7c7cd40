#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace ombrel {

class WindowContext;

// The tray icon: while the window is minimised the program leaves the task bar and waits in the
// tray, when the desktop has one; without a tray the window minimises as any other, so it is
// never out of reach.
class TrayController : public QObject {
    Q_OBJECT
public:
    explicit TrayController(WindowContext& context);
    ~TrayController() override;

    // The window was minimised or restored.
    void windowStateChanged();
    void restoreWindow();
    QSystemTrayIcon& icon() { return icon_; }

signals:
    void aboutRequested();

private:
    void retranslateMenu();

    WindowContext& context_;
    QSystemTrayIcon icon_;
    QMenu* menu_;
};

} // namespace ombrel
