/*
 * Tests the resizing tool on a 640 × 480, five-frame XviD clip that ffmpeg makes once for the
 * whole suite. Each test opens a fresh tool over that clip, read through AVISource at 25 fps. The
 * tool uses the fixture's own registry file and scripted message boxes, and a runner that records
 * previews. A test seeds stored crop or size values through ToolSettings, drives the tool's named
 * buttons and fields, and then reads back the fields, the preview window, the recorded previews or
 * the stored settings.
 */
#include "gui/pictools/PictureClips.h"
#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "gui/pictools/ResizingTool.h"
#include "jobs/ToolSettings.h"
#include "picture/BellStretch.h"
#include "picture/CropArrows.h"
#include "picture/PictureSettingsKeys.h"
#include "platform/Folders.h"

#include <QCheckBox>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ombrel {
namespace {

class ResizingToolTest : public test::PictureToolTest {
protected:
    // Runs before any fixture is constructed, so it must create the application itself. A failed
    // assertion here fails every test in the suite.
    static void SetUpTestSuite() {
        test::pictureToolsApplication();
        ASSERT_TRUE(clips_.isValid());
        // One clip serves all tests: testsrc2 at 640 × 480 and 25 fps, cut to 5 frames.
        ASSERT_TRUE(test::makeXvidClip(sharedClip(), QStringLiteral("testsrc2=s=640x480:r=25"), 5));
    }
    static void TearDownTestSuite() {
        // Key events make the platform's keyboard device, a child of the application, which is
        // destroyed at exit after the list the device leaves in its destructor: it goes now.
        for (const QInputDevice* device : QInputDevice::devices()) {
            // Only devices owned by the application are deleted; any other input device is left to
            // its owner.
            if (device->parent() == qApp) {
                delete device;
            }
        }
    }
    // Always the same path inside the static folder, so every test reads the clip made in
    // SetUpTestSuite.
    static QString sharedClip() { return clips_.filePath(QStringLiteral("clip.avi")); }

    // The caller owns the tool; letting the pointer go destroys it. The Use test relies on this,
    // ending each tool at the close of its block before it reads the settings.
    std::unique_ptr<ResizingTool> open() {
        auto tool = std::make_unique<ResizingTool>(settings_, messages_,
                                                   ToolSource{"AVISource", sharedClip(), "25"},
                                                   recordingRunner(), false);
        tool->show();
        return tool;
    }
    // Each press is a real click on the named arrow button, so `times` presses step the value
    // `times` steps.
    void press(ResizingTool& tool, const char* arrow, int times = 1) {
        for (int i = 0; i < times; ++i) {
            control<QToolButton>(&tool, arrow)->click();
        }
    }
    QString field(ResizingTool& tool, const char* name) {
        return control<QLineEdit>(&tool, name)->text();
    }

    // Created once during static initialisation and kept until the program ends, so the shared
    // clip outlives every fixture.
    static inline QTemporaryDir clips_;
};

TEST_F(ResizingToolTest, WorksOnThePictureAfterTheStoredCropAndItsCorrection) {
    // A margin of 10 is cut from a 640 × 480 frame, which leaves 630 × 480 before the correction.
    ToolSettings(settings_).storeCropping(10, 0, 0, 0, 640, 480);
    auto tool = open();
    // 630 × 480 is corrected to 632 × 482 before the tool sees it.
    ASSERT_EQ(tool->frameSize(), QSize(632, 482));
    EXPECT_EQ(control<QLabel>(tool.get(), pictools::originalSizeLabel)->text(),
              QStringLiteral("Original resolution: 632 x 482 (after cropping)"));
    // The fields and the preview window follow the corrected size, not the raw 630 × 480.
    EXPECT_EQ(field(*tool, pictools::widthField), QStringLiteral("632"));
    EXPECT_EQ(field(*tool, pictools::heightField), QStringLiteral("482"));
    EXPECT_EQ(tool->previewWindow()->size(), QSize(632, 482));
}

TEST_F(ResizingToolTest, ShowsTheStoredSizeAndStretchesTheFrameToItWithTheBell) {
    // Only the target size is stored; the frame itself stays at 640 × 480, as the next assertion
    // checks.
    ToolSettings(settings_).storeResizing({512, 384});
    auto tool = open();
    ASSERT_EQ(tool->frameSize(), QSize(640, 480));
    EXPECT_EQ(control<QLabel>(tool.get(), pictools::originalSizeLabel)->text(),
              QStringLiteral("Original resolution: 640 x 480"));
    EXPECT_EQ(tool->fields(), (ResizeFields{512, 384}));
    EXPECT_EQ(control<QLabel>(tool.get(), pictools::resizeRatioLabel)->text(),
              aspectRatioText(512, 384, 3));
    ASSERT_EQ(tool->previewWindow()->size(), QSize(512, 384));
    // The expected picture is built from the tool's own frame 0, so this test checks the stretch
    // and not how the clip is decoded.
    QImage frame = tool->frames().framesNow({0})[0];
    QImage expected(512, 384, QImage::Format_BGR888);
    // `target` wraps the pixel buffer of `expected` with its row stride, so bellStretch writes
    // straight into `expected`.
    PixelRows target{512, 384, int(expected.bytesPerLine()), expected.bits()};
    bellStretch(PixelRows{640, 480, int(frame.bytesPerLine()), frame.bits()}, target);
    EXPECT_EQ(tool->previewWindow()->image(), expected);
}

TEST_F(ResizingToolTest, ArrowsChangeTheFieldsAndThePreviewSize) {
    auto tool = open();
    // Width steps by 4 and height by 2: 640 − 3 × 4 = 628, and 480 + 2 × 2 = 484.
    press(*tool, pictools::widthDown, 3);
    press(*tool, pictools::heightUp, 2);
    EXPECT_EQ(tool->fields(), (ResizeFields{628, 484}));
    EXPECT_EQ(tool->previewWindow()->size(), QSize(628, 484));
    control<QCheckBox>(tool.get(), pictools::keepRatioCheckBox)->setChecked(true);
    press(*tool, pictools::widthDown);
    // The ratio kept is the frame's (4:3), not that of the fields.
    EXPECT_EQ(tool->fields(), (ResizeFields{624, 468}));
    EXPECT_EQ(tool->previewWindow()->size(), QSize(624, 468));
    press(*tool, pictools::heightUp);
    // Height goes 468 → 470, and the width follows the 4:3 ratio to 628.
    EXPECT_EQ(tool->fields(), (ResizeFields{628, 470}));
    control<QPushButton>(tool.get(), pictools::restoreButton)->click();
    EXPECT_EQ(tool->fields(), (ResizeFields{640, 480}));
    EXPECT_EQ(tool->previewWindow()->size(), QSize(640, 480));
    // Restore resets the fields without writing a Width value to the settings.
    EXPECT_FALSE(settings_.valueExists(resizingKey(), QStringLiteral("Width")));
}

TEST_F(ResizingToolTest, UseStoresANewSizeAndForgetsTheFramesOwn) {
    {
        auto tool = open();
        // 32 steps of 4 give 640 − 128 = 512, and 48 steps of 2 give 480 − 96 = 384.
        press(*tool, pictools::widthDown, 32);
        press(*tool, pictools::heightDown, 48);
        control<QPushButton>(tool.get(), pictools::useButton)->click();
    }
    EXPECT_EQ(ToolSettings(settings_).resizing(), (ResizeSetting{512, 384}));
    {
        auto tool = open();
        press(*tool, pictools::widthUp);
        // Cancel discards the changed width, so the stored 512 × 384 is still there.
        control<QPushButton>(tool.get(), pictools::cancelButton)->click();
    }
    EXPECT_EQ(ToolSettings(settings_).resizing(), (ResizeSetting{512, 384}));
    {
        auto tool = open();
        control<QPushButton>(tool.get(), pictools::restoreButton)->click();
        // Using the frame's own 640 × 480 removes the stored size instead of storing it.
        control<QPushButton>(tool.get(), pictools::useButton)->click();
    }
    EXPECT_FALSE(ToolSettings(settings_).resizing().has_value());
}

TEST_F(ResizingToolTest, PreviewHandsOverTheLiveSizeWithTheFrameSize) {
    auto tool = open();
    press(*tool, pictools::heightDown);
    control<QPushButton>(tool.get(), pictools::previewButton)->click();
    ASSERT_EQ(previews_.size(), 1);
    ASSERT_TRUE(previews_[0].resize.has_value());
    const LiveResize& live = *previews_[0].resize;
    EXPECT_EQ((std::array{live.frameWidth, live.frameHeight, live.width, live.height}),
              (std::array{640, 480, 640, 478}));
    // A preview leaves the settings untouched.
    EXPECT_FALSE(ToolSettings(settings_).resizing().has_value());
}

TEST_F(ResizingToolTest, TypingInAFieldExplainsTheArrowsAndChangesNothing) {
    auto tool = open();
    QLineEdit* width = control<QLineEdit>(tool.get(), pictools::widthField);
    // The key event is sent straight to the width field, with no focus or window activation
    // needed.
    const auto key = [width](int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(width, &press);
    };
    key(Qt::Key_5, QStringLiteral("5"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].text,
              QStringLiteral("Use the arrows to change the value.       "));
    EXPECT_EQ(messages_.asked()[0].icon, MessageIcon::Information);
    // The digit is swallowed, so the field keeps 640.
    EXPECT_EQ(width->text(), QStringLiteral("640"));
    key(Qt::Key_Tab, QStringLiteral("\t"));
    key(Qt::Key_Return, QStringLiteral("\r"));
    key(Qt::Key_Escape, QStringLiteral("\x1b"));
    // Tab, Return and Escape pass without a message, so the count stays at the one from the digit.
    EXPECT_EQ(messages_.asked().size(), 1);
}

TEST_F(ResizingToolTest, ClosingDeletesItsScriptAndTheEmptyFolder) {
    auto tool = open();
    // The tool writes its script while it is open.
    ASSERT_TRUE(QFile::exists(folders::resizingFolder() + "/resampling.avs"));
    tool->close();
    // Closing removes the folder itself, not only the script.
    EXPECT_FALSE(QDir(folders::resizingFolder()).exists());
}

} // namespace
} // namespace ombrel
