// ombrel: the desktop program. One instance per user: a second start hands its paths to the
// running window and ends.

#include "app/BenchReport.h"
#include "gui/context/FileChooser.h"
#include "gui/main/FirstPaint.h"
#include "gui/main/MainWindow.h"
#include "gui/messages/WindowMessages.h"
#include "gui/notices/NoticeWindows.h"
#include "gui/pictures/ProgramPictures.h"
#include "i18n/Translator.h"
#include "instance/SingleInstance.h"
#include "platform/Folders.h"
#include "platform/ShutDown.h"
#include "tools/ToolDetection.h"

#include <QApplication>
#include <QFileInfo>

using namespace ombrel;

namespace {

// Window placement and "Stay on top" work under X11 and only in part under Wayland: prefer X11
// wherever an X display is there too (XWayland), unless the user chose a platform.
void preferX11() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

QStringList absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments) {
        paths.append(QFileInfo(argument).absoluteFilePath());
    }
    return paths;
}

} // namespace

int main(int argc, char* argv[]) {
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    const QStringList arguments = app.arguments().mid(1);

    instance::SingleInstance instance;
    switch (instance.claim(arguments)) {
    case instance::SingleInstance::Outcome::HandedOver:
        return 0;
    case instance::SingleInstance::Outcome::Failed:
        qWarning().noquote() << "Ombrel runs without its single-instance guard:"
                             << instance.errorString();
        break;
    case instance::SingleInstance::Outcome::FirstInstance:
        break;
    }

    const QString programFolder = folders::programFolder();
    i18n::Translator translator(programFolder + QStringLiteral("/locale"));
    i18n::Translator::install(&translator);
    WindowMessages messages;
    // Checked before the event loop runs, so an incomplete installation ends with a failure.
    if (!installationComplete(programFolder)) {
        messages.error(messages.translate(QString::fromUtf8(installationIncompleteText)));
        return 1;
    }

    NoticeWindows notices;
    DialogFileChooser files;
    LogindShutDown shutDown;
    MainWindow::Services services;
    services.messages = &messages;
    services.files = &files;
    services.translator = &translator;
    services.notices = &notices;
    services.shutDown = &shutDown;
    services.closeNotice = [&] { notices.closeNotice(); };
    // While the tools are looked for, warnings stand over the wait window.
    services.wait.show = [&] { messages.setOwner(notices.showWait()); };
    services.wait.close = [&] {
        notices.closeWait();
        messages.setOwner(nullptr);
    };
    MainWindow window(services);
    reportForBenchmarks(window, window.context());
    // The icon's pictures travel to the window system in every size; the window comes first.
    runAfterFirstPaint(window, [] { QApplication::setWindowIcon(programIcon()); });
    window.show();
    if (!arguments.isEmpty()) {
        window.openHandedOver(absolutePaths(arguments));
    }
    QObject::connect(&instance, &instance::SingleInstance::pathsHandedOver, &window,
                     &MainWindow::openHandedOver);
    return app.exec();
}
