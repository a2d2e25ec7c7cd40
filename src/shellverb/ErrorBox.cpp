/*
 * Decides whether an error can be shown in a window, and shows it as a modal box whose application
 * object exists only for that box.
 */
#include "shellverb/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ombrel {

bool displayAvailable(const QProcessEnvironment& environment) {
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // An off-screen or minimal platform shows no window even when a display variable is set, so it
    // is checked first.
    if (platform.startsWith(QLatin1String("offscreen")) ||
        platform.startsWith(QLatin1String("minimal"))) {
        return false;
    }
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
           !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

void showErrorBox(int& argc, char** argv, const QString& caption, const QString& text) {
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace ombrel
