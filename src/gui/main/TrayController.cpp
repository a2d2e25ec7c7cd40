/*
 * Hides the main window in the system tray while it is minimised and brings it back. The
 * constructor gives the tray icon a tooltip with the program's file version, and a context menu
 * whose three actions get their texts from WindowTexts bindings. The owner must call
 * windowStateChanged on each minimise or restore. It swaps the window for the icon only when a
 * tray exists. restoreWindow reverses the swap from the menu, a click or a double-click.
 */
#include "gui/main/TrayController.h"

#include "gui/context/WindowContext.h"
#include "gui/main/WindowTexts.h"
#include "gui/pictures/ProgramPictures.h"
#include "i18n/Marker.h"
#include "platform/FileVersionInfo.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace ombrel {

TrayController::TrayController(WindowContext& context)
    : QObject(&context), context_(context), menu_(new QMenu) {
    // Read from the version information of the running executable, shown as three numbers.
    const FileVersionInfo version(QApplication::applicationFilePath());
    icon_.setToolTip(QStringLiteral("Ombrel ") +
                     version.fileVersion(FileVersionInfo::threeNumbers));

    // Actions start with no text; each bind below fills its text at once and again after each
    // language change.
    QAction* restore = menu_->addAction(QString());
    QAction* about = menu_->addAction(QString());
    menu_->addSeparator();
    QAction* exit = menu_->addAction(QString());
    WindowTexts& texts = context.texts();
    texts.bind(menu_, NL_("Restore"), [restore](const QString& text) { restore->setText(text); });
    texts.bind(menu_, NL_("About..."), [about](const QString& text) { about->setText(text); });
    texts.bind(menu_, NL_("Exit"), [exit](const QString& text) { exit->setText(text); });
    connect(restore, &QAction::triggered, this, &TrayController::restoreWindow);
    connect(about, &QAction::triggered, this, &TrayController::aboutRequested);
    // Through the close query, as the window's own close button.
    connect(exit, &QAction::triggered, &context.window(), &QWidget::close);
    icon_.setContextMenu(menu_);

    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a single click, so either kind of click restores the window.
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                    restoreWindow();
                }
            });
}

TrayController::~TrayController() {
    // menu_ is created without a parent and setContextMenu does not take ownership, so the
    // controller deletes it.
    delete menu_;
}

void TrayController::windowStateChanged() {
    QWidget& window = context_.window();
    if (window.isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()) {
        // The icon is set on the first minimise only, and reused afterwards.
        if (icon_.icon().isNull()) {
            icon_.setIcon(programIcon());
        }
        icon_.show();
        window.hide();
    }
}

void TrayController::restoreWindow() {
    QWidget& window = context_.window();
    window.showNormal();
    window.raise();
    window.activateWindow();
    // The icon is shown only while the window is hidden in the tray.
    icon_.hide();
}

} // namespace ombrel
