/*
 * Tests NoticeWindows, which keeps at most one notice window and one wait window. The notice
 * window sits in the bottom right of the work area and takes each new text. It closes by itself
 * after a lifetime that every new text restarts, or on request, or on a click, and NoticeWindows
 * forgets it once it closes. The wait window is centred on the screen and stays until closed, and
 * destroying NoticeWindows deletes both. Every test runs in the shared offscreen application and
 * treats a window as gone only when its QPointer turns null.
 */
#include "gui/notices/NoticeWindows.h"

#include "gui/notices/OffscreenApplication.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace std::chrono_literals;

// Qt's coarse timers may fire about 5 % early; a little more is allowed for the clock's rounding.
constexpr qint64 earliest(std::chrono::milliseconds lifetime) {
    // Multiplying before dividing keeps the integer result close: 300 ms gives 270 and 400 ms
    // gives 360, so a timer firing up to 10 % early still passes.
    return lifetime.count() * 90 / 100;
}

class NoticeWindowsTest : public testing::Test {
protected:
    // The application must exist before any widget is made; later calls return the same one.
    void SetUp() override { test::offscreenApplication(); }

    template <typename Window>
    static bool closesWithin(const QPointer<Window>& window, int milliseconds) {
        // qWaitFor keeps processing events while it polls, so deferred deletions get to run; it
        // returns false if the window still exists after the given milliseconds.
        return QTest::qWaitFor([&] { return window.isNull(); }, milliseconds);
    }
};

TEST_F(NoticeWindowsTest, ShowsOneNoticeWindowAtTheBottomRightOfTheWorkAreaWithTheLatestText) {
    NoticeWindows notices;
    EXPECT_EQ(notices.noticeWindow(), nullptr);

    notices.showNotice(QStringLiteral("Job aborted by user!"));
    QPointer<AlertWindow> window = notices.noticeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->text(), QStringLiteral("Job aborted by user!"));
    // Although not modal, the notice becomes the active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));

    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // right() is inclusive, so adding 1 compares exclusive edges: the frame ends 5 pixels short of
    // the work area's right edge, while its bottom lies on the work area's bottom.
    EXPECT_EQ(frame.right() + 1, workArea.right() + 1 - 5);
    EXPECT_EQ(frame.bottom(), workArea.bottom());

    // The leading spaces are part of the text and must come back unchanged.
    notices.showNotice(QStringLiteral("    Ombrel finished all jobs!"));
    EXPECT_EQ(notices.noticeWindow(), window) << "the one window shows the new text";
    EXPECT_EQ(window->text(), QStringLiteral("    Ombrel finished all jobs!"));
}

TEST_F(NoticeWindowsTest, ClosesTheNoticeByItselfAfterItsLifetime) {
    // The default lifetime is 10 seconds; the shorter ones below keep the tests quick.
    EXPECT_EQ(NoticeWindows().noticeLifetime(), 10s);

    NoticeWindows notices(300ms);
    QElapsedTimer clock;
    clock.start();
    notices.showNotice(QStringLiteral("done"));
    QPointer<QWidget> window = notices.noticeWindow();
    // 5000 ms is only an upper bound on the wait; the lower bound is checked against the clock.
    ASSERT_TRUE(closesWithin(window, 5000));
    EXPECT_GE(clock.elapsed(), earliest(300ms));
    EXPECT_EQ(notices.noticeWindow(), nullptr);
}

TEST_F(NoticeWindowsTest, GivesEachNewTextItsWholeLifetime) {
    NoticeWindows notices(400ms);
    notices.showNotice(QStringLiteral("first"));
    // 250 ms into a 400 ms lifetime; if the second text did not restart the countdown, the window
    // would close about 150 ms after it, well under the 360 ms required.
    QTest::qWait(250);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    notices.showNotice(QStringLiteral("second"));
    QPointer<QWidget> window = notices.noticeWindow();
    ASSERT_TRUE(closesWithin(window, 5000));
    EXPECT_GE(sinceSecond.elapsed(), earliest(400ms));
}

TEST_F(NoticeWindowsTest, StartClosesTheNoticeAtOnceAndANewNoticeMakesANewWindow) {
    NoticeWindows notices(50ms);
    // With no notice open, closeNotice does nothing.
    notices.closeNotice(); // none open: nothing to do

    notices.showNotice(QStringLiteral("first"));
    QPointer<QWidget> first = notices.noticeWindow();
    notices.closeNotice();
    // The window may already have been deleted, so this passes whether it is gone or only hidden.
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_EQ(notices.noticeWindow(), nullptr) << "cleared as soon as it is closed";
    ASSERT_TRUE(closesWithin(first, 2000)) << "and freed";

    notices.showNotice(QStringLiteral("second"));
    ASSERT_NE(notices.noticeWindow(), nullptr);
    EXPECT_EQ(notices.noticeWindow()->text(), QStringLiteral("second"));
}

TEST_F(NoticeWindowsTest, ForgetsANoticeClosedByAClickOnItsText) {
    NoticeWindows notices;
    notices.showNotice(QStringLiteral("Job aborted by user!"));
    QPointer<AlertWindow> window = notices.noticeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A click on the label named noticeText closes the window, and NoticeWindows must then drop
    // its pointer.
    QTest::mouseClick(window->findChild<QLabel*>(QStringLiteral("noticeText")), Qt::LeftButton);
    ASSERT_TRUE(closesWithin(window, 2000));
    EXPECT_EQ(notices.noticeWindow(), nullptr);
}

TEST_F(NoticeWindowsTest, ShowsOneWaitWindowInTheMiddleOfTheScreenUntilClosed) {
    NoticeWindows notices;
    EXPECT_EQ(notices.waitWindow(), nullptr);

    QPointer<WaitWindow> window = notices.showWait();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(notices.waitWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The centre is measured against the whole screen, not the work area; one pixel of slack
    // allows for halving odd sizes.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 1);
    // A second showWait returns the window already open instead of making another.
    EXPECT_EQ(notices.showWait(), window) << "one wait window at a time";

    notices.closeWait();
    EXPECT_EQ(notices.waitWindow(), nullptr);
    EXPECT_TRUE(closesWithin(window, 2000));
    notices.closeWait(); // none open: nothing to do
}

TEST_F(NoticeWindowsTest, TakesItsOpenWindowsAlongWhenItGoes) {
    QPointer<QWidget> notice;
    QPointer<QWidget> wait;
    {
        NoticeWindows notices;
        notices.showNotice(QStringLiteral("done"));
        notice = notices.noticeWindow();
        wait = notices.showWait();
    }
    // Checked without waiting: destroying NoticeWindows deletes its windows at once, not later
    // through the event loop.
    EXPECT_TRUE(notice.isNull());
    EXPECT_TRUE(wait.isNull());
}

} // namespace
} // namespace ombrel
