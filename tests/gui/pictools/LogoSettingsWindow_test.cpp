/*
 * Tests LogoSettingsWindow, which edits seven logo values. These are the position, a start and a
 * duration each split into hours, minutes and seconds, an alpha, and fade-in and fade-out lengths,
 * and each position spin box follows a slider. Use stores them through ToolSettings and hides the
 * window, and Cancel stores nothing. Preview hands the shown values to the recording runner
 * without storing them. A window built with canPreview false has Preview disabled.
 */
#include "gui/pictools/LogoSettingsWindow.h"
#include "gui/pictools/PictureClips.h"
#include "gui/pictools/PictureToolNames.h"
#include "jobs/ToolSettings.h"
#include "picture/PictureSettingsKeys.h"

#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace ombrel {
namespace {

class LogoSettingsWindowTest : public test::PictureToolTest {
protected:
    std::unique_ptr<LogoSettingsWindow> open(bool canPreview = true) {
        auto window =
            std::make_unique<LogoSettingsWindow>(settings_, recordingRunner(), canPreview);
        window->show();
        return window;
    }
    // Collects the eleven spin values in this fixed order: x, y, three start parts, three duration
    // parts, alpha, fade in, fade out.
    static QList<int> spins(QWidget* window) {
        QList<int> values;
        for (const char* name :
             {pictools::logoXSpin, pictools::logoYSpin, pictools::logoStartSpins[0],
              pictools::logoStartSpins[1], pictools::logoStartSpins[2],
              pictools::logoDurationSpins[0], pictools::logoDurationSpins[1],
              pictools::logoDurationSpins[2], pictools::logoAlphaSpin, pictools::logoFadeInSpin,
              pictools::logoFadeOutSpin}) {
            values << control<QSpinBox>(window, name)->value();
        }
        return values;
    }
};

TEST_F(LogoSettingsWindowTest, ShowsTheDefaultsOrTheStoredValuesSplitIntoHoursMinutesSeconds) {
    {
        auto window = open();
        // With nothing stored the duration is 10 s, alpha 125 and both fades 20; the Y slider
        // stands at 800 for y 0.
        EXPECT_EQ(spins(window.get()), (QList<int>{0, 0, 0, 0, 0, 0, 0, 10, 125, 20, 20}));
        EXPECT_EQ(control<QSlider>(window.get(), pictools::logoYSlider)->value(), 800);
    }
    // A start of 3725 s shows as 1 h 2 min 5 s and a duration of 90 s as 0 h 1 min 30 s.
    ToolSettings(settings_).storeLogo(LogoSetting{33, 44, 3725, 90, 200, 5, 7});
    auto window = open();
    EXPECT_EQ(spins(window.get()), (QList<int>{33, 44, 1, 2, 5, 0, 1, 30, 200, 5, 7}));
    EXPECT_EQ(control<QSlider>(window.get(), pictools::logoXSlider)->value(), 33);
    // The Y slider counts from the bottom: y 44 puts it at 800 − 44 = 756.
    EXPECT_EQ(control<QSlider>(window.get(), pictools::logoYSlider)->value(), 756);
}

TEST_F(LogoSettingsWindowTest, SlidersAndSpinBoxesFollowEachOtherWithYCountedFromTheTop) {
    auto window = open();
    auto* xSlider = control<QSlider>(window.get(), pictools::logoXSlider);
    auto* ySlider = control<QSlider>(window.get(), pictools::logoYSlider);
    auto* x = control<QSpinBox>(window.get(), pictools::logoXSpin);
    auto* y = control<QSpinBox>(window.get(), pictools::logoYSpin);
    // Each pair holds y = 800 − slider, from both ends and at one point between.
    const struct { int slider, y; } vertical[] = {{800, 0}, {0, 800}, {650, 150}};
    for (const auto& v : vertical) {
        ySlider->setValue(v.slider);
        EXPECT_EQ(y->value(), v.y) << v.slider;
    }
    y->setValue(300);
    EXPECT_EQ(ySlider->value(), 500);
    xSlider->setValue(1200);
    EXPECT_EQ(x->value(), 1200);
    x->setValue(17);
    EXPECT_EQ(xSlider->value(), 17);
}

TEST_F(LogoSettingsWindowTest, UseStoresTheSevenValuesAndCancelNothing) {
    {
        auto window = open();
        control<QSpinBox>(window.get(), pictools::logoXSpin)->setValue(12);
        control<QSpinBox>(window.get(), pictools::logoStartSpins[1])->setValue(1);
        control<QSpinBox>(window.get(), pictools::logoStartSpins[2])->setValue(30);
        control<QPushButton>(window.get(), pictools::cancelButton)->click();
    }
    // Cancel left no logo setting at all.
    EXPECT_FALSE(ToolSettings(settings_).logo().has_value());
    auto window = open();
    control<QSpinBox>(window.get(), pictools::logoXSpin)->setValue(12);
    control<QSpinBox>(window.get(), pictools::logoYSpin)->setValue(34);
    control<QSpinBox>(window.get(), pictools::logoStartSpins[1])->setValue(1);
    control<QSpinBox>(window.get(), pictools::logoStartSpins[2])->setValue(30);
    control<QSpinBox>(window.get(), pictools::logoDurationSpins[0])->setValue(2);
    control<QSpinBox>(window.get(), pictools::logoDurationSpins[2])->setValue(20);
    control<QSpinBox>(window.get(), pictools::logoAlphaSpin)->setValue(99);
    control<QPushButton>(window.get(), pictools::useButton)->click();
    // A start of 1 min 30 s becomes 90 s and a duration of 2 h 0 min 20 s becomes 7220 s; the
    // fades keep their default of 20.
    EXPECT_EQ(ToolSettings(settings_).logo(), (LogoSetting{12, 34, 90, 7220, 99, 20, 20}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LogoSettingsWindowTest, PreviewHandsOverTheValuesShownAndStoresNothing) {
    auto window = open();
    control<QSpinBox>(window.get(), pictools::logoStartSpins[1])->setValue(1);
    control<QSpinBox>(window.get(), pictools::logoStartSpins[2])->setValue(30);
    control<QSpinBox>(window.get(), pictools::logoDurationSpins[2])->setValue(20);
    control<QPushButton>(window.get(), pictools::previewButton)->click();
    ASSERT_EQ(previews_.size(), 1);
    ASSERT_TRUE(previews_[0].logo.has_value());
    EXPECT_EQ(previews_[0].logo->startSeconds, 90);
    EXPECT_EQ(previews_[0].logo->durationSeconds, 20);
    EXPECT_EQ(previews_[0].logo->alpha, 125);
    // At 23.976 frames per second these give frames 2158 to 2638.
    EXPECT_EQ(logoCall(QStringLiteral("/l.bmp"), 23.976, *previews_[0].logo),
              QStringLiteral("logo(0,0,125,0,0,0,225,0,\"/l.bmp\",0,2158,480,0,20,2638,20)"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(ToolSettings(settings_).logo().has_value());
    // The window opened here with canPreview false lives only until the end of this line.
    EXPECT_FALSE(control<QPushButton>(open(false).get(), pictools::previewButton)->isEnabled());
}

} // namespace
} // namespace ombrel
