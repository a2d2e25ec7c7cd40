/*
 * Runs the notice window against a real X server to check what only a window manager sees: the
 * _MOTIF_WM_HINTS property of the notice and its frame on a real screen. A static in
 * x11Application starts Xvfb once, before the first QApplication exists. It then points Qt at that
 * server through QT_QPA_PLATFORM and DISPLAY. The hints are read back over the xcb connection that
 * Qt itself uses.
 */
#include "gui/notices/NoticeWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace ombrel {
namespace {

// An X server of the test's own, started before the application connects and stopped when the
// process ends.
class OwnXServer {
public:
    // -displayfd lets Xvfb choose a free display number and write it, ended by a newline, to the
    // given descriptor once it is ready.
    OwnXServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            // With no pipe the display stays empty, and SetUp fails the test.
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if exec failed; _exit keeps the child from running the test's code or
            // static destructors.
            _exit(127);
        }
        // The parent closes its write end, so if the child exits without writing, read sees end of
        // file instead of blocking.
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            // Runs at process end through the static server; waitpid reaps the child.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

QApplication* x11Application() {
    static OwnXServer server;
    // When the server did not start, every call returns null and no application is made.
    if (server.display().empty()) {
        return nullptr;
    }
    static int argc = 1;
    static char name[] = "UnmovableNotice_test";
    static char* argv[] = {name, nullptr};
    // Both variables must be set before the QApplication constructor reads them; the platform is
    // forced to xcb whatever was set before.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// The window's _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
std::vector<std::uint32_t> motifHints(QWidget* window) {
    // Reads up to five 32-bit values; the property length comes in bytes, hence the division by 4.
    // Any failed request gives an empty vector.
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, std::strlen(name), name), nullptr);
    if (!atom) {
        return {};
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, static_cast<xcb_window_t>(window->winId()), atom->atom,
                         XCB_ATOM_ANY, 0, 5),
        nullptr);
    std::free(atom);
    if (!reply) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::vector<std::uint32_t> hints(values, values + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return hints;
}

// The Motif flag bit saying the functions field is valid, and the move and close function bits.
constexpr std::uint32_t functionsCount = 1u << 0;
constexpr std::uint32_t moveFunction = 1u << 2;
constexpr std::uint32_t closeFunction = 1u << 5;

class UnmovableNotice : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(x11Application(), nullptr) << "Xvfb did not start"; }
};

TEST_F(UnmovableNotice, AsksTheWindowManagerToOfferClosingButNoMoving) {
    NoticeWindows notices;
    notices.showNotice(QStringLiteral("Job aborted by user!"));
    QWidget* window = notices.noticeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The second pass checks that after hiding, changing a window flag and showing again, the
    // notice writes its hints once more.
    for (int shown = 1; shown <= 2; ++shown) {
        SCOPED_TRACE(shown);
        const std::vector<std::uint32_t> hints = motifHints(window);
        ASSERT_EQ(hints.size(), 5u);
        EXPECT_TRUE(hints[0] & functionsCount);
        // Exactly the close bit: no other function is offered.
        EXPECT_EQ(hints[1], closeFunction) << "no move, resize, minimise or maximise";
        EXPECT_FALSE(hints[1] & moveFunction);
        // Shown again, it asks again: Qt may have written its own hints meanwhile.
        window->hide();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
}

TEST_F(UnmovableNotice, SitsInTheBottomRightCornerOfARealScreen) {
    NoticeWindows notices;
    notices.showNotice(QStringLiteral("done"));
    QWidget* window = notices.noticeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect workArea = window->screen()->availableGeometry();
    // The same rule as offscreen, written with inclusive edges: 5 pixels in from the right, flush
    // with the bottom.
    EXPECT_EQ(window->frameGeometry().right(), workArea.right() - 5);
    EXPECT_EQ(window->frameGeometry().bottom(), workArea.bottom());
}

} // namespace
} // namespace ombrel
