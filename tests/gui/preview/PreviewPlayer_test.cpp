/*
 * Tests the preview player window against scripts that writePreviewScript writes for 160 × 120, 25
 * fps clips carrying a 440 Hz tone. Sound goes either to a NullAudioSink or nowhere, when noDevice
 * declares that no device exists. Because playback runs on the event loop, every check on progress
 * goes through waitUntil with a timeout rather than a fixed sleep. The tests cover timing with and
 * without sound, the buttons, keys and picture menu, seeking with the slider, the window's layout,
 * and the error box for a script that cannot be opened.
 */
#include "gui/preview/FrameWidget.h"
#include "gui/preview/PlayerControlNames.h"
#include "gui/preview/PreviewClip.h"
#include "gui/preview/PreviewPlayerWindow.h"
#include "support/NullAudioSink.h"
#include "support/ScriptedMessages.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::waitUntil;

QApplication& application() {
    static int argc = 1;
    static char name[] = "preview-player-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the input devices that key events create outlive a static application.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class PreviewPlayerTest : public testing::Test {
protected:
    PreviewPlayerTest() { application(); }

    // Both helpers look controls up by object name and assume they exist.
    QString positionText(PreviewPlayerWindow& player) const {
        return player.findChild<QLabel*>(playercontrols::positionLabel)->text();
    }
    QString buttonText(PreviewPlayerWindow& player) const {
        return player.findChild<QPushButton*>(playercontrols::playButton)->text();
    }

    // Each test gets its own folder for the clip, the script and the registry file.
    avs::test::TemporaryFolder folder;
    ScriptedMessages messages;
};

TEST_F(PreviewPlayerTest, PlaysPictureAndSoundThroughANullSink) {
    test::NullAudioSink sink;
    // Skips rather than fails on a machine where the null sink cannot run.
    if (!sink.running()) {
        GTEST_SKIP() << sink.problem().toStdString();
    }
    const QString script = test::writePreviewScript(folder, test::makeClipWithSound(folder, 3));
    PreviewPlayerWindow player(messages);
    ASSERT_FALSE(player.defaultAudioDevice().isNull());
    ASSERT_TRUE(player.load(script));
    player.show();
    EXPECT_TRUE(player.hasSound());
    EXPECT_EQ(buttonText(player), "Pause");
    EXPECT_EQ(positionText(player), "Position: 00:00:00");
    const QString duration = player.findChild<QLabel*>(playercontrols::durationLabel)->text();
    // 3 seconds at 25 fps, shown in whole seconds.
    EXPECT_EQ(duration, "Duration: 00:00:03");

    ASSERT_TRUE(waitUntil([&] { return player.currentFrame() >= 30; }, 10000));
    // Frame 30 at 25 fps is 1.2 s, which shows as 00:00:01 because the seconds are whole.
    EXPECT_EQ(positionText(player), "Position: 00:00:01");
    // More than 10 painted frames is enough; some of the 30 may be skipped.
    EXPECT_GT(player.picture().paintedFrames(), 10);
    // The slider counts frames, so it passes 25 once playback reaches frame 30.
    EXPECT_GT(player.findChild<QSlider*>(playercontrols::positionSlider)->value(), 25);
    const PlaybackStats stats = player.stats();
    // More than a second of the mono 16-bit tone at 44100 Hz went to the device, and the
    // pictures kept to it.
    EXPECT_GT(stats.audioBytes, 44100 * 2);
    ASSERT_FALSE(stats.avOffsetsUs.empty());
    // 40 ms is one frame at 25 fps.
    EXPECT_LT(std::abs(stats.avOffsetsUs.back()), 40'000);
    // Played to the end, the player rests on the last picture with "Play" on its button.
    ASSERT_TRUE(waitUntil([&] { return !player.playing(); }, 10000));
    EXPECT_EQ(buttonText(player), "Play");
    // A 3-second clip has 75 frames, so it stops on frame 74.
    EXPECT_EQ(player.currentFrame(), player.clip().frameCount - 1);
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(PreviewPlayerTest, PlaysThePictureAloneAtItsRateWithoutASoundDevice) {
    test::NullAudioSink::noDevice();
    ASSERT_TRUE(PreviewPlayerWindow::defaultAudioDevice().isNull());
    const QString script = test::writePreviewScript(folder, test::makeClipWithSound(folder, 3));
    PreviewPlayerWindow player(messages);
    QElapsedTimer clock;
    // The clock starts before load, so decoding time counts toward the 900 ms as well.
    clock.start();
    ASSERT_TRUE(player.load(script));
    player.show();
    EXPECT_FALSE(player.hasSound());
    ASSERT_TRUE(waitUntil([&] { return player.currentFrame() >= 25; }, 10000));
    // 25 frames at 25 per second: a second of the monotonic clock, not as fast as decoding goes.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(positionText(player), "Position: 00:00:01");
    EXPECT_GT(player.picture().paintedFrames(), 10);
}

TEST_F(PreviewPlayerTest, StopPauseAndTheKeys) {
    test::NullAudioSink::noDevice();
    // A 4-second clip has 100 frames, numbered 0 to 99.
    const QString script = test::writePreviewScript(folder, test::makeClipWithSound(folder, 4));
    PreviewPlayerWindow player(messages);
    ASSERT_TRUE(player.load(script));
    player.show();
    ASSERT_TRUE(waitUntil([&] { return player.currentFrame() >= 10; }, 10000));

    player.findChild<QPushButton*>(playercontrols::stopButton)->click();
    EXPECT_EQ(buttonText(player), "Play");
    EXPECT_EQ(positionText(player), "Position: 00:00:00");
    ASSERT_TRUE(waitUntil([&] { return player.currentFrame() == 0; }, 3000));
    // The wait shows the player stays on frame 0 after Stop and does not move on.
    QTest::qWait(200);
    EXPECT_EQ(player.currentFrame(), 0) << "a stopped player stays on the first picture";

    // Paused, the arrows step one picture; End and Home jump.
    player.picture().setFocus();
    QTest::keyClick(&player.picture(), Qt::Key_Right);
    QTest::keyClick(&player.picture(), Qt::Key_Right);
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 2; }, 3000));
    QTest::keyClick(&player.picture(), Qt::Key_Left);
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 1; }, 3000));
    QTest::keyClick(&player.picture(), Qt::Key_End);
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 99; }, 3000));
    QTest::keyClick(&player.picture(), Qt::Key_Home);
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 0; }, 3000));

    // The picture's menu: "Play" only while paused, "Pause" only while playing.
    auto* menu = player.findChild<QMenu*>(playercontrols::popupMenu);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "   &Play");
    EXPECT_EQ(items[1]->text(), "   Pa&use");
    EXPECT_EQ(items[2]->text(), "   &Stop");
    // While stopped, Pause changes nothing and the button keeps "Play".
    items[1]->trigger();
    EXPECT_EQ(buttonText(player), "Play");
    items[0]->trigger();
    EXPECT_EQ(buttonText(player), "Pause");
    // Play is not a toggle: triggering it while playing keeps "Pause".
    items[0]->trigger();
    EXPECT_EQ(buttonText(player), "Pause");
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() >= 3; }, 3000));
    items[2]->trigger();
    EXPECT_EQ(buttonText(player), "Play");
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 0; }, 3000));

    // Space plays and pauses.
    QTest::keyClick(&player.picture(), Qt::Key_Space);
    EXPECT_EQ(buttonText(player), "Pause");
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() >= 5; }, 3000));
    QTest::keyClick(&player.picture(), Qt::Key_Space);
    EXPECT_EQ(buttonText(player), "Play");
    // The short wait lets the last frame settle before the paused position is read.
    QTest::qWait(100);
    const int paused = player.currentFrame();
    QTest::qWait(300);
    EXPECT_EQ(player.currentFrame(), paused);

    // A slider with the focus keeps the keys: Space plays nothing, End moves the volume only.
    auto* volume = player.findChild<QSlider*>(playercontrols::volumeSlider);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Space);
    // Home takes the volume slider to its minimum of 0 and leaves the picture at `paused`.
    QTest::keyClick(volume, Qt::Key_Home);
    QTest::qWait(200);
    EXPECT_EQ(buttonText(player), "Play");
    EXPECT_EQ(player.currentFrame(), paused);
    EXPECT_EQ(volume->value(), 0);
}

TEST_F(PreviewPlayerTest, SeeksWhereThePositionSliderIsLetGo) {
    test::NullAudioSink::noDevice();
    const QString script = test::writePreviewScript(folder, test::makeClipWithSound(folder, 4));
    PreviewPlayerWindow player(messages);
    ASSERT_TRUE(player.load(script));
    player.show();
    // Stopping first means that only the slider moves the position.
    player.stop();
    auto* slider = player.findChild<QSlider*>(playercontrols::positionSlider);
    slider->setSliderDown(true);
    slider->setSliderPosition(60);
    // Frame 60 is 2.4 s, so the label shows 00:00:02 while the slider is still held down.
    EXPECT_EQ(positionText(player), "Position: 00:00:02");
    // Resting in the drag seeks too, before the slider is let go.
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 60; }, 3000));
    slider->setSliderPosition(75);
    slider->setSliderDown(false);
    // Frame 75 is 3 s.
    EXPECT_TRUE(waitUntil([&] { return player.currentFrame() == 75; }, 3000));
    EXPECT_EQ(positionText(player), "Position: 00:00:03");
}

TEST_F(PreviewPlayerTest, LaysThePictureOutAtTheClipsSize) {
    test::NullAudioSink::noDevice();
    // Borders make the 160 × 120 picture 160 × 120 + 0: the frame size comes from the script.
    const QString script = test::writePreviewScript(folder, test::makeClipWithSound(folder, 1));
    PreviewPlayerWindow player(messages);
    ASSERT_TRUE(player.load(script));
    // Load alone lays out the window, with no show() needed; the picture sits 30 pixels in from
    // the left and top.
    EXPECT_EQ(player.picture().geometry(), QRect(30, 30, 160, 120));
    // The width adds 30 on each side of the picture.
    EXPECT_EQ(player.size(), QSize(160 + 60, 120 + 38 + 30 + 25 + 25 + 38));
    const auto* stop = player.findChild<QPushButton*>(playercontrols::stopButton);
    // The stop button's right edge keeps the same 30-pixel margin from the window's right side.
    EXPECT_EQ(stop->geometry().right() + 1, player.width() - 30);
    EXPECT_EQ(player.windowTitle(), "Ombrel preview player");
}

TEST_F(PreviewPlayerTest, AScriptThatCannotBeOpenedShowsTheBoxAndNothingPlays) {
    test::NullAudioSink::noDevice();
    const QString script = QString::fromStdString(
        folder.write("preview.avs", "DirectShowSource(\"/nonexistent/clip.avi\", fps=25)\r\n"));
    PreviewPlayerWindow player(messages);
    EXPECT_FALSE(player.load(script));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].caption, "Preview player - Error!");
    EXPECT_EQ(messages.asked()[0].text, "The AVS file could not be opened. Check it.");
    EXPECT_EQ(messages.asked()[0].icon, MessageIcon::Error);
    // −1 means no frame was ever loaded.
    EXPECT_EQ(player.currentFrame(), -1);
}

} // namespace
} // namespace ombrel
