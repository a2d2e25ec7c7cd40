/*
 * Checks the notice window that shows the queue summary: its fixed look and layout, a text colour
 * that follows the pointer, and closing when its text is clicked. The fixture makes a new window
 * for each test with the longest expected text and finds the text label by object name. The window
 * is held through a QPointer because a click can make it free itself. TearDown then deletes a null
 * pointer, which does nothing.
 */
#include "gui/notices/AlertWindow.h"

#include "gui/notices/OffscreenApplication.h"
#include "gui/pictures/ProgramPictures.h"

#include <QEnterEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The end-of-queue notice, the longest text the window carries.
const QString queueSummary = QStringLiteral("    Ombrel finished all jobs!\n \nSummary:\n"
                                            "0 files failed\n0 files aborted\n"
                                            "12 files recompressed\n \nThanks for using Ombrel :)");

class AlertWindowTest : public testing::Test {
protected:
    void SetUp() override {
        test::offscreenApplication();
        // Not shown yet; tests that need geometry or events show the window themselves.
        window_ = new AlertWindow;
        window_->setText(queueSummary);
        label_ = window_->findChild<QLabel*>(QStringLiteral("noticeText"));
        ASSERT_NE(label_, nullptr);
    }
    void TearDown() override { delete window_; }

    // Read from the label's palette, the value the hover tests watch.
    QColor textColour() const { return label_->palette().color(QPalette::WindowText); }

    QPointer<AlertWindow> window_;
    QLabel* label_ = nullptr;
};

TEST_F(AlertWindowTest, IsASmallGreenSeeThroughToolWindowAboveTheOthers) {
    EXPECT_EQ(window_->size(), QSize(326, 204));
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize()) << "fixed size";
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Ombrel - Information!"));
    EXPECT_EQ(window_->windowType(), Qt::Tool);
    EXPECT_TRUE(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // An opacity of 220 out of 255 is about 0.86; rounding the product back to 255ths avoids
    // comparing floating-point values.
    EXPECT_EQ(qRound(window_->windowOpacity() * 255), 220);
    EXPECT_TRUE(window_->autoFillBackground());
    EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_TRUE(window_->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label_->cursor().shape(), Qt::PointingHandCursor) << "over the whole window";
}

TEST_F(AlertWindowTest, ShowsItsPictureTopLeftAndItsRedTextCentredBeside) {
    window_->show();
    const auto* picture = window_->findChild<QLabel*>(QStringLiteral("noticePicture"));
    ASSERT_NE(picture, nullptr);
    // The picture sits 8 pixels in from the top-left corner and measures 57 by 57.
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 57, 57));
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), noticePictureSize);

    EXPECT_EQ(label_->size(), QSize(242, 184));
    EXPECT_TRUE(window_->rect().contains(label_->geometry()));
    EXPECT_FALSE(label_->geometry().intersects(picture->geometry()));
    EXPECT_EQ(label_->text(), queueSummary);
    EXPECT_EQ(label_->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label_->wordWrap());
    EXPECT_EQ(label_->alignment(), Qt::AlignCenter);
    EXPECT_EQ(textColour(), QColor(Qt::red));
    EXPECT_EQ(label_->font().pixelSize(), 15);
    EXPECT_EQ(QFontInfo(label_->font()).family(), QStringLiteral("Liberation Sans"));
    // The whole summary fits: nothing is cut off at the bottom.
    EXPECT_LE(label_->heightForWidth(label_->width()), label_->height());
}

TEST_F(AlertWindowTest, TurnsItsTextBlackWhileThePointerIsOverItAndRedWhenItLeaves) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    const QPointF inside(4, 100);
    QEnterEvent enterWindow(inside, inside, window_->mapToGlobal(inside));
    QApplication::sendEvent(window_, &enterWindow);
    EXPECT_EQ(textColour(), QColor(Qt::black));

    // From the window onto its text and back: still over the window.
    QEnterEvent enterText(QPointF(10, 10), QPointF(86, 20), label_->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(label_, &enterText);
    EXPECT_EQ(textColour(), QColor(Qt::black));
    QEvent leaveText(QEvent::Leave);
    QApplication::sendEvent(label_, &leaveText);
    EXPECT_EQ(textColour(), QColor(Qt::black));

    QEvent leaveWindow(QEvent::Leave);
    QApplication::sendEvent(window_, &leaveWindow);
    // Only leaving the window itself turns the text red again.
    EXPECT_EQ(textColour(), QColor(Qt::red));

    // The pointer moving over the text, as the window manager reports it.
    QTest::mouseMove(label_, QPoint(100, 90));
    EXPECT_EQ(textColour(), QColor(Qt::black));
}

TEST_F(AlertWindowTest, IsRedAgainEachTimeItIsShown) {
    window_->show();
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), window_->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(window_, &enter);
    ASSERT_EQ(textColour(), QColor(Qt::black));
    // Hiding and showing again must restore red even though no leave event was sent.
    window_->hide();
    window_->show();
    EXPECT_EQ(textColour(), QColor(Qt::red));
}

TEST_F(AlertWindowTest, ClosesAndFreesItselfWhenItsTextIsClicked) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    // The point (121, 92) lies near the middle of the 242 by 184 label.
    QTest::mouseClick(label_, Qt::LeftButton, {}, QPoint(121, 92));
    EXPECT_FALSE(window_->isVisible());
    // The window hides at once but is freed later by deferred deletion, so the pointer is polled
    // until it is null, for up to 2 s.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window_.isNull(); }, 2000));
}

TEST_F(AlertWindowTest, StaysOpenWhenClickedBesideItsTextOrWithTheOtherButton) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    // The label must lie inside the 326-wide window and must not overlap the picture, which spans
    // x 8 to 64; so it starts right of x 65, and x 20 lands on the window beside the text.
    QTest::mouseClick(window_, Qt::LeftButton, {}, QPoint(20, 150));
    QTest::mouseClick(label_, Qt::RightButton, {}, QPoint(121, 92));
    // Gives any deferred deletion a moment to run before the test checks that the window is still
    // there.
    QTest::qWait(20);
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window_->isVisible());
}

} // namespace
} // namespace ombrel
