/*
 * Drives the main window's preview command on a two-second clip with sound, with no audio device
 * present. PreviewWatcher records each window as it is shown, and polls the top-level widgets
 * every 10 ms to close a player once it reaches a given frame. Its timer fires inside whatever
 * event loop is running, including the modal player's, and that is what lets a blocking preview
 * call return. scriptLines reads the preview.avs the command left behind, so a test can check what
 * was written or that nothing was.
 */
#include "gui/main/MainWindowFixture.h"
#include "gui/preview/FrameWidget.h"
#include "gui/preview/PlayerControlNames.h"
#include "gui/preview/PreviewClip.h"
#include "gui/preview/PreviewController.h"
#include "gui/preview/PreviewPlayerWindow.h"
#include "platform/Folders.h"
#include "support/NullAudioSink.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace ombrel {
namespace {

// Records the preview windows as they are shown, and closes each player once it has shown
// `framesBeforeClose` pictures.
class PreviewWatcher : public QObject {
public:
    explicit PreviewWatcher(int framesBeforeClose) : framesBeforeClose_(framesBeforeClose) {
        // The filter is installed on the application, so it sees Show events for every object, not
        // just one window.
        qApp->installEventFilter(this);
        poll_.setInterval(10);
        // The lambda runs inside the modal player's event loop too. Without it, preview->click()
        // would not return.
        connect(&poll_, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* player = qobject_cast<PreviewPlayerWindow*>(widget);
                // The frame number and modality are read before close(), while the player is still
                // up.
                if (player && player->isVisible() && player->currentFrame() >= framesBeforeClose_) {
                    lastFrame = player->currentFrame();
                    playerModal = player->isModal();
                    player->close();
                }
            }
        });
        poll_.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            // Window names are appended in the order the windows appear, so the splash can be
            // checked to come before the player.
            shown.append(watched->objectName());
        }
        // Returning false lets every event go on to its target unchanged.
        return false;
    }

    QStringList shown;
    // Stays −1 until the poll closes a player.
    int lastFrame = -1;
    bool playerModal = false;

private:
    int framesBeforeClose_;
    QTimer poll_;
};

QStringList scriptLines() {
    QFile file(QDir(folders::previewFolder()).filePath(QStringLiteral("preview.avs")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Splitting at CRLF leaves an empty string after the last line; removeAll drops it along with
    // any blank lines. A missing file gives an empty list.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

class PreviewControllerTest : public test::MainWindowTest {
protected:
    PreviewControllerTest() {
        // The no-device state is set before the window is created, so the player finds no sound
        // device.
        test::NullAudioSink::noDevice();
        createWindow();
        controller_ = window().findChild<PreviewController*>();
        clip_ = test::makeClipWithSound(clips_, 2);
        // The clip is opened as if handed over at startup, so the preview button can be enabled.
        window().openHandedOver({clip_});
    }

    avs::test::TemporaryFolder clips_;
    QString clip_;
    PreviewController* controller_ = nullptr;
};

TEST_F(PreviewControllerTest, PreviewShowsTheSplashThenPlaysTheScriptModally) {
    ASSERT_TRUE(window().context().source().isLoaded());
    PreviewWatcher watcher(5);
    auto* preview = control<QPushButton>(controls::previewButton);
    ASSERT_TRUE(preview->isEnabled());
    preview->click();

    ASSERT_GE(watcher.shown.size(), 2) << watcher.shown.join(", ").toStdString();
    EXPECT_EQ(watcher.shown[0], playercontrols::splashWindow);
    EXPECT_EQ(watcher.shown[1], playercontrols::playerWindow);
    EXPECT_GE(watcher.lastFrame, 5);
    EXPECT_TRUE(watcher.playerModal);
    // The splash and the player are gone once the command returns.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Any window named with the "preview" prefix that is still visible fails here and is named
        // in the message.
        EXPECT_FALSE(widget->isVisible() && widget->objectName().startsWith("preview"))
            << widget->objectName().toStdString();
    }
    const QStringList lines = scriptLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "file = \"" + clip_ + "\"");
    EXPECT_EQ(lines.last(), "ConvertToRGB()");
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(PreviewControllerTest, AToolsPreviewUsesItsLiveValues) {
    // Threshold 0 closes the player as soon as the poll finds it visible.
    PreviewWatcher watcher(0);
    ToolPreview cropping;
    // The frame is 160 × 120, with 20 cut from top and bottom, which the script writes as Crop(0,
    // 20, -0, -20).
    cropping.crop = LiveCropMargins{160, 120, 0, 20, 0, 20};
    window().context().runPreview(cropping);
    EXPECT_TRUE(scriptLines().contains("Crop(0, 20, -0, -20)"));
    EXPECT_TRUE(watcher.shown.contains(playercontrols::playerWindow));
}

TEST_F(PreviewControllerTest, NoToBordersWritesNothingAndShowsNoPlayer) {
    control<QCheckBox>(controls::bordersCheckBox)->setChecked(true);
    PreviewWatcher watcher(0);
    // The resizing tool's 160 × 140 is below 1.3: the question comes, answered No.
    ToolPreview resizing;
    // The ratio 160 / 140 is about 1.14.
    resizing.resize = LiveResize{160, 120, 160, 140};
    window().context().runPreview(resizing);
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].buttons, MessageButtons::YesNo);
    // Declining writes no preview.avs, so scriptLines finds nothing.
    EXPECT_TRUE(scriptLines().isEmpty());
    EXPECT_FALSE(watcher.shown.contains(playercontrols::splashWindow));
    EXPECT_FALSE(watcher.shown.contains(playercontrols::playerWindow));
}

} // namespace
} // namespace ombrel
