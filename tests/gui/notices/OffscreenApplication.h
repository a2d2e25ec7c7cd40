#pragma once

#include <QApplication>

namespace ombrel::test {

// The application of a window test, on the offscreen platform unless another is asked for. It
// lives to the end of the process, as windows and fonts still refer to it while statics go.
inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "notices_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace ombrel::test
