/*
 * Tests the fixed look of WaitWindow. It is a fixed-size tool window that stays on top, has no
 * title-bar buttons and deletes itself on close. It holds two bold, centred labels found by object
 * name. The upper label's colour follows the palette's lightness, while the lower one stays red.
 * The fixture builds a fresh window for each test and keeps plain pointers to its labels, which
 * the window owns.
 */
#include "gui/notices/WaitWindow.h"

#include "gui/notices/OffscreenApplication.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace ombrel {
namespace {

class WaitWindowTest : public testing::Test {
protected:
    void SetUp() override {
        test::offscreenApplication();
        // The tests only show this window and never close it, as WA_DeleteOnClose would then
        // delete it while the unique_ptr still holds it.
        window_ = std::make_unique<WaitWindow>();
        searching_ = window_->findChild<QLabel*>(QStringLiteral("waitSearchingText"));
        wait_ = window_->findChild<QLabel*>(QStringLiteral("waitPleaseWaitText"));
        // Failing here ends the test before any later line dereferences a missing label.
        ASSERT_NE(searching_, nullptr);
        ASSERT_NE(wait_, nullptr);
    }

    std::unique_ptr<WaitWindow> window_;
    QLabel* searching_ = nullptr;
    QLabel* wait_ = nullptr;
};

TEST_F(WaitWindowTest, IsASmallToolWindowAboveTheOthersWithoutButtons) {
    EXPECT_EQ(window_->size(), QSize(418, 87));
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize()) << "fixed size";
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Ombrel - Information"));
    EXPECT_EQ(window_->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window_->testAttribute(Qt::WA_DeleteOnClose));
}

// The expected look of one label, named for the trace.
struct WaitLabelCase {
    const char* name;
    QString text;
    QColor colour;
    int pixelSize;
};

TEST_F(WaitWindowTest, SaysWhatItWaitsForAboveARedPleaseWaitAllCentredAndUncut) {
    window_->show();
    // Label geometry and sizes are checked only once the window is exposed and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const WaitLabelCase labels[] = {
        {"searching", QStringLiteral("Ombrel is searching for required tools."), Qt::black, 15},
        {"wait", QStringLiteral("Please, wait ..."), Qt::red, 22},
    };
    const QLabel* shown[] = {searching_, wait_};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(labels[i].name);
        const QLabel* label = shown[i];
        EXPECT_EQ(label->text(), labels[i].text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), labels[i].colour);
        EXPECT_EQ(label->font().pixelSize(), labels[i].pixelSize);
        EXPECT_TRUE(label->font().bold());
        // QFontInfo reports the family actually matched, so this fails when the font is missing
        // and a fallback is used.
        EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_TRUE(window_->rect().contains(label->geometry()));
        // sizeHint is the size the whole text needs; a label at least that large shows it uncut.
        EXPECT_LE(label->sizeHint().width(), label->width()) << "the whole line fits";
        EXPECT_LE(label->sizeHint().height(), label->height()) << "the whole line fits";
    }
    EXPECT_LE(searching_->geometry().bottom(), wait_->geometry().top()) << "one above the other";
}

struct ThemeCase {
    const char* name;
    QColor window;
    QColor text;
    QColor searching;
};

// Two light and two dark palettes: in the light ones the upper line stays black whatever the text
// colour, in the dark ones it takes the palette's WindowText colour.
TEST(WaitWindowTheme, KeepsItsUpperLineBlackUnlessTheWindowIsDark) {
    test::offscreenApplication();
    const ThemeCase themes[] = {
        {"light", QColor(0xef, 0xef, 0xef), QColor(0x20, 0x20, 0x20), Qt::black},
        {"white", Qt::white, QColor(0x40, 0x40, 0x40), Qt::black},
        {"dark", QColor(0x2d, 0x2d, 0x2d), QColor(0xe0, 0xe0, 0xe0), QColor(0xe0, 0xe0, 0xe0)},
        {"black", Qt::black, Qt::white, Qt::white},
    };
    const QPalette desktop = QApplication::palette();
    for (const ThemeCase& theme : themes) {
        SCOPED_TRACE(theme.name);
        QPalette palette = desktop;
        palette.setColor(QPalette::Window, theme.window);
        palette.setColor(QPalette::WindowText, theme.text);
        // The application palette is set before the window is built, so the window sees it when it
        // picks its colours.
        QApplication::setPalette(palette);
        WaitWindow window;
        window.show();
        const auto* searching = window.findChild<QLabel*>(QStringLiteral("waitSearchingText"));
        const auto* wait = window.findChild<QLabel*>(QStringLiteral("waitPleaseWaitText"));
        EXPECT_EQ(searching->palette().color(QPalette::WindowText), theme.searching);
        EXPECT_EQ(wait->palette().color(QPalette::WindowText), QColor(Qt::red)) << "always red";
    }
    // Restores the desktop palette so later tests do not inherit the last theme.
    QApplication::setPalette(desktop);
}

} // namespace
} // namespace ombrel
