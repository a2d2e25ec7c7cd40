/*
 * Drives the picture tools controller that the main window creates: the logo switch and its path
 * field, Load Logo's checks on a chosen bitmap, and the cropping, resizing and logo settings tools
 * opened on a loaded source. Files are written under the fixture's folder and offered to the
 * dialogs through files_.answers. Stored logo settings are written and read back through
 * ToolSettings over the window's settings store. The last test swaps the window's preview runner
 * for a lambda that collects each preview, so previews are counted without being shown.
 */
#include "MainWindowFixture.h"

#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/LogoSettingsWindow.h"
#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PictureToolsController.h"
#include "gui/pictools/ResizingTool.h"
#include "jobs/BitmapFiles.h"
#include "jobs/ToolSettings.h"
#include "platform/Folders.h"
#include "registry/Registry.h"
#include "source/TestClips.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel::test {
namespace {

class PictureToolsControllerTest : public MainWindowTest {
protected:
    void SetUp() override {
        createWindow();
        messages_.clear();
        // The window's own controller, which the window made with the fixture's file dialogs.
        controller_ = window().context().findChild<PictureToolsController*>();
        ASSERT_NE(controller_, nullptr);
    }
    // Writes the bytes under the fixture's folder and returns the file's path; a failed open is
    // reported, but the path is still returned.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QLineEdit* logoField() { return control<QLineEdit>(controls::logoPathField); }
    QPushButton* loadLogo() { return control<QPushButton>(controls::loadLogoButton); }
    QPushButton* logoSettings() { return control<QPushButton>(controls::logoSettingsButton); }

    PictureToolsController* controller_ = nullptr;
};

TEST_F(PictureToolsControllerTest, TheLogoSwitchEnablesThePathAndLoadAndClearsThemWhenOff) {
    auto* logo = control<QCheckBox>(controls::logoCheckBox);
    EXPECT_FALSE(logoField()->isEnabled());
    EXPECT_FALSE(loadLogo()->isEnabled());
    logo->setChecked(true);
    EXPECT_TRUE(logoField()->isEnabled());
    EXPECT_TRUE(loadLogo()->isEnabled());
    // While enabled, the path field takes this background colour.
    EXPECT_EQ(logoField()->palette().color(QPalette::Base), QColor(255, 251, 240));
    files_.answers = {writeFile("logo.bmp", bitmapHeader(20, 10, 24))};
    loadLogo()->click();
    ASSERT_EQ(logoField()->text(), path("logo.bmp"));
    // A stored logo setting, so switching the logo off can be seen to leave it in place.
    ToolSettings(window().context().settings()).storeLogo(LogoSetting{});
    logo->setChecked(false);
    EXPECT_TRUE(logoField()->text().isEmpty());
    EXPECT_TRUE(logoField()->toolTip().isEmpty());
    EXPECT_FALSE(logoField()->isEnabled());
    EXPECT_FALSE(loadLogo()->isEnabled());
    EXPECT_FALSE(logoSettings()->isEnabled());
    // The stored settings stay.
    EXPECT_TRUE(ToolSettings(window().context().settings()).logo().has_value());
}

TEST_F(PictureToolsControllerTest, LoadLogoRefusesWhatIsNotA24BitBitmapBeforeChangingAnything) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString warning;
    };
    // The text file has enough bytes for a header, so it is refused for its content rather than
    // its length.
    const Case cases[] = {
        {"eight.bmp", bitmapHeader(20, 10, 8),
         "You tried to load 8-bit bitmap image.\r\nOnly 24-bit bitmaps are acceptable!"},
        {"text.bmp", "just some text, long enough to hold a header of thirty bytes",
         "The file is not a valid bitmap!"},
    };
    control<QCheckBox>(controls::logoCheckBox)->setChecked(true);
    // A valid 24-bit load comes first, so each refused load can be seen to leave the path and the
    // stored settings unchanged.
    files_.answers = {writeFile("first.bmp", bitmapHeader(20, 10, 24))};
    loadLogo()->click();
    ToolSettings(window().context().settings()).storeLogo(LogoSetting{5, 6, 7, 8, 9, 10, 11});
    for (const Case& c : cases) {
        messages_.clear();
        files_.answers = {writeFile(c.name, c.bytes)};
        loadLogo()->click();
        ASSERT_EQ(messages_.asked().size(), 1) << c.name;
        EXPECT_EQ(messages_.asked()[0].text, c.warning) << c.name;
        EXPECT_EQ(messages_.asked()[0].icon, MessageIcon::Warning) << c.name;
        // The field still shows first.bmp and the stored setting keeps its seven values, so the
        // check runs before anything changes.
        EXPECT_EQ(logoField()->text(), path("first.bmp")) << c.name;
        EXPECT_EQ(ToolSettings(window().context().settings()).logo(),
                  (LogoSetting{5, 6, 7, 8, 9, 10, 11}))
            << c.name;
    }
}

TEST_F(PictureToolsControllerTest, LoadLogoShowsTheBitmapForgetsTheSettingsAndRemembersTheFolder) {
    Registry& settings = window().context().settings();
    control<QCheckBox>(controls::logoCheckBox)->setChecked(true);
    // A stored setting that a successful load must erase.
    ToolSettings(settings).storeLogo(LogoSetting{5, 6, 7, 8, 9, 10, 11});
    QDir(home_.path()).mkpath("logos");
    files_.answers = {writeFile("logos/a.bmp", bitmapHeader(20, 10, 24))};
    loadLogo()->click();
    ASSERT_EQ(files_.requests.size(), 1);
    // The first dialog starts in the pictures folder; after a load the next starts in the bitmap's
    // folder, with a trailing slash.
    EXPECT_EQ(files_.requests[0].folder, folders::pictures());
    EXPECT_EQ(files_.requests[0].filter, QStringLiteral("BMP files (*.bmp)"));
    EXPECT_EQ(logoField()->text(), path("logos/a.bmp"));
    EXPECT_EQ(logoField()->toolTip(), path("logos/a.bmp"));
    EXPECT_TRUE(logoSettings()->isEnabled());
    EXPECT_FALSE(ToolSettings(settings).logo().has_value());
    EXPECT_TRUE(messages_.asked().isEmpty());
    // No answer cancels the dialog, and the loaded path must stay.
    files_.answers = {};
    loadLogo()->click();
    ASSERT_EQ(files_.requests.size(), 2);
    EXPECT_EQ(files_.requests[1].folder, path("logos") + "/");
    EXPECT_EQ(logoField()->text(), path("logos/a.bmp"));
}

TEST_F(PictureToolsControllerTest, ToolsOpenOnTheLoadedSourceAndPreviewThroughTheWindow) {
    ClipFolder clips;
    const QString clip =
        clips.generate("clip.avi", testPicture(1, "160x120") + QStringList{"-c:v", "libxvid"});
    ASSERT_FALSE(clip.isEmpty());
    window().openHandedOver({clip});
    ASSERT_TRUE(window().context().source().isLoaded());
    QList<ToolPreview> previews;
    // Previews go to the lambda instead of being shown, so each preview click adds one entry.
    window().context().setPreviewRunner(
        [&previews](const ToolPreview& live) { previews.append(live); });

    CroppingTool* cropping = controller_->openCropping();
    // The cropping tool is modal and gets the source's 160 × 120 frame size.
    EXPECT_TRUE(cropping->isModal());
    EXPECT_EQ(cropping->frameSize(), QSize(160, 120));
    cropping->findChild<QPushButton*>(pictools::previewButton)->click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].crop.has_value());
    cropping->close();

    ResizingTool* resizing = controller_->openResizing();
    EXPECT_EQ(resizing->frameSize(), QSize(160, 120));
    resizing->close();
    // Closing the resizing tool without changes must not create the resizing folder.
    EXPECT_FALSE(QDir(folders::resizingFolder()).exists());

    LogoSettingsWindow* logo = controller_->openLogoSettings();
    auto* preview = logo->findChild<QPushButton*>(pictools::previewButton);
    // Preview is usable although no logo file was loaded in this test.
    ASSERT_TRUE(preview->isEnabled());
    preview->click();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[1].logo.has_value());
    logo->close();
}

} // namespace
} // namespace ombrel::test
