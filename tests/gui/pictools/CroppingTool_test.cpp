/*
 * Tests CroppingTool, which shows a clip's frame in a PreviewWindow trimmed by four margins. Arrow
 * buttons change each margin by two pixels. The tool stores, deletes or leaves alone six cropping
 * values in the settings. One 320 × 240 clip of 12 frames, made once for the suite, serves most
 * tests, and the rest make their own clips. PictureToolTest supplies the settings, a recording
 * message box and a runner whose preview calls land in previews_. Opening a tool writes
 * cropping.avs into the resizing folder, and closing it removes the script.
 */
#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/PictureClips.h"
#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "jobs/ToolSettings.h"
#include "picture/PictureSettingsKeys.h"
#include "platform/Folders.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace ombrel {
namespace {

class CroppingToolTest : public test::PictureToolTest {
protected:
    // One clip for the whole suite: 320 × 240, 12 frames.
    static void SetUpTestSuite() {
        // The application has to exist before the shared clip is made.
        test::pictureToolsApplication();
        ASSERT_TRUE(clips_.isValid());
        ASSERT_TRUE(
            test::makeXvidClip(sharedClip(), QStringLiteral("testsrc2=s=320x240:r=25"), 12));
    }
    static QString sharedClip() { return clips_.filePath(QStringLiteral("clip.avi")); }

    // The tool is shown so its preview geometry is real.
    std::unique_ptr<CroppingTool> open(const QString& path = sharedClip()) {
        auto tool = std::make_unique<CroppingTool>(
            settings_, messages_, ToolSource{"AVISource", path, "25"}, recordingRunner(), false);
        tool->show();
        return tool;
    }
    // The fields come in the order of cropFields, which the tests below treat as left, top, right,
    // bottom.
    QStringList fields(CroppingTool& tool) {
        QStringList texts;
        for (const char* name : pictools::cropFields) {
            texts << control<QLineEdit>(&tool, name)->text();
        }
        return texts;
    }
    qint64 stored(const char* name) {
        // -1 as the default tells a missing value apart from a stored 0.
        return settings_.readInteger(croppingKey(), QString::fromLatin1(name), -1);
    }

    // Static so one temporary folder serves every test of the suite.
    static inline QTemporaryDir clips_;
};

TEST_F(CroppingToolTest, OpensOnTheFirstFrameWithTheStoredMargins) {
    // Margins 10, 4, 6 and 2 keep 320 − 10 − 6 = 304 by 240 − 4 − 2 = 234, which the preview must
    // match.
    ToolSettings(settings_).storeCropping(10, 4, 6, 2, 320, 240);
    auto tool = open();
    ASSERT_EQ(tool->frameSize(), QSize(320, 240));
    EXPECT_EQ(fields(*tool), (QStringList{"10", "4", "6", "2"}));
    EXPECT_EQ(control<QLabel>(tool.get(), pictools::cropRatioLabel)->text(),
              aspectRatioText(304, 234, 2));
    // 12 frames give slider positions 0 to 11.
    EXPECT_EQ(control<QSlider>(tool.get(), pictools::cropFrameSlider)->maximum(), 11);
    // The preview shows the part kept, pixel for pixel, at its real size.
    PreviewWindow* preview = tool->previewWindow();
    EXPECT_EQ(preview->size(), QSize(304, 234));
    const QImage first = tool->frames().framesNow({0})[0];
    EXPECT_EQ(preview->image(), first.copy(10, 4, 304, 234));
    EXPECT_TRUE(QFile::exists(folders::resizingFolder() + "/cropping.avs"));
}

// Sides 0 to 3 are left, top, right and bottom; an up arrow widens a margin by 2 and shrinks the
// window, and each up is followed by a down, so the margins end where they began.
TEST_F(CroppingToolTest, ArrowsMoveThePreviewSoTheKeptPartStaysOnTheScreen) {
    struct Case {
        int side;
        bool up;
        QPoint move;
        QSize grow;
    };
    // Left and top move the window with the margin; right and bottom only size it.
    const Case cases[] = {
        {0, true, {2, 0}, {-2, 0}},  {0, false, {-2, 0}, {2, 0}}, {1, true, {0, 2}, {0, -2}},
        {1, false, {0, -2}, {0, 2}}, {2, true, {0, 0}, {-2, 0}},  {2, false, {0, 0}, {2, 0}},
        {3, true, {0, 0}, {0, -2}},  {3, false, {0, 0}, {0, 2}},
    };
    ToolSettings(settings_).storeCropping(8, 8, 8, 8, 320, 240);
    auto tool = open();
    // At scale 1, screen pixels equal frame pixels, so moves of 2 are exact.
    ASSERT_DOUBLE_EQ(tool->scale(), 1.0);
    for (const Case& c : cases) {
        const QRect before = tool->previewWindow()->geometry();
        const char* arrow =
            c.up ? pictools::cropUpArrows[c.side] : pictools::cropDownArrows[c.side];
        control<QToolButton>(tool.get(), arrow)->click();
        const QRect after = tool->previewWindow()->geometry();
        EXPECT_EQ(after.topLeft() - before.topLeft(), c.move) << arrow;
        EXPECT_EQ(after.size() - before.size(), c.grow) << arrow;
        EXPECT_EQ(tool->previewWindow()->image().size(), after.size()) << arrow;
    }
    EXPECT_EQ(fields(*tool), (QStringList{"8", "8", "8", "8"}));
}

// From zero margins, two clicks on left and one on bottom give left 4 and bottom 2, so the kept
// part is 316 × 238.
TEST_F(CroppingToolTest, UseStoresOrDeletesTheSixValuesAndCancelAndRestoreStoreNothing) {
    {
        auto tool = open();
        control<QToolButton>(tool.get(), pictools::cropUpArrows[0])->click();
        control<QToolButton>(tool.get(), pictools::cropUpArrows[0])->click();
        control<QToolButton>(tool.get(), pictools::cropUpArrows[3])->click();
        control<QPushButton>(tool.get(), pictools::useButton)->click();
        EXPECT_FALSE(tool->isVisible());
    }
    const std::pair<const char*, qint64> written[] = {{"CropLeft", 4},    {"CropTop", 0},
                                                      {"CropRight", 0},   {"CropBottom", 2},
                                                      {"CropWidth", 316}, {"CropHeight", 238}};
    for (const auto& [name, value] : written) {
        EXPECT_EQ(stored(name), value) << name;
    }
    {
        auto tool = open();
        control<QToolButton>(tool.get(), pictools::cropUpArrows[1])->click();
        control<QPushButton>(tool.get(), pictools::cancelButton)->click();
    }
    // Cancel after widening the top left the stored value at 0.
    EXPECT_EQ(stored("CropTop"), 0);
    {
        auto tool = open();
        // Restore sets the margins and the preview back to the whole frame but stores nothing
        // until Use, which with every margin at zero deletes all six keys.
        control<QPushButton>(tool.get(), pictools::restoreButton)->click();
        EXPECT_EQ(fields(*tool), (QStringList{"0", "0", "0", "0"}));
        EXPECT_EQ(tool->previewWindow()->size(), QSize(320, 240));
        EXPECT_EQ(stored("CropLeft"), 4);
        control<QPushButton>(tool.get(), pictools::useButton)->click();
    }
    for (const auto& [name, value] : written) {
        EXPECT_FALSE(settings_.valueExists(croppingKey(), QString::fromLatin1(name))) << name;
    }
}

TEST_F(CroppingToolTest, PreviewHandsOverTheLiveMarginsWithTheFrameSize) {
    auto tool = open();
    // Widening the right margin by 2 is handed to Preview live, with the frame size and no resize
    // part, and nothing is stored.
    control<QToolButton>(tool.get(), pictools::cropUpArrows[2])->click();
    control<QPushButton>(tool.get(), pictools::previewButton)->click();
    ASSERT_EQ(previews_.size(), 1);
    ASSERT_TRUE(previews_[0].crop.has_value());
    EXPECT_FALSE(previews_[0].resize.has_value());
    const LiveCropMargins& live = *previews_[0].crop;
    EXPECT_EQ((std::array{live.frameWidth, live.frameHeight, live.left, live.top, live.right,
                          live.bottom}),
              (std::array{320, 240, 0, 0, 2, 0}));
    EXPECT_FALSE(settings_.valueExists(croppingKey(), QStringLiteral("CropWidth")));
}

TEST_F(CroppingToolTest, TheSliderShowsTheFrameItPointsAt) {
    auto tool = open();
    control<QToolButton>(tool.get(), pictools::cropUpArrows[0])->click();
    control<QSlider>(tool.get(), pictools::cropFrameSlider)->setValue(7);
    // A left margin of 2 keeps columns 2 to 319; the frame arrives asynchronously, hence the wait.
    const QImage seventh = tool->frames().framesNow({7})[0].copy(2, 0, 318, 240);
    EXPECT_TRUE(test::waitUntil([&] { return tool->previewWindow()->image() == seventh; }));
}

TEST_F(CroppingToolTest, ClosingDeletesTheScriptAndTheEmptyFolder) {
    auto tool = open();
    ASSERT_TRUE(QFile::exists(folders::resizingFolder() + "/cropping.avs"));
    tool->close();
    EXPECT_FALSE(QDir(folders::resizingFolder()).exists());
    EXPECT_FALSE(tool->previewWindow()->isVisible());
}

TEST_F(CroppingToolTest, AClipThatCannotBeOpenedLeavesOnlyCancel) {
    // 10 on the left of a 640-wide frame gives the stored width of 630; a clip that cannot be
    // opened leaves both values as they were, even when use() is called directly.
    ToolSettings(settings_).storeCropping(10, 0, 0, 0, 640, 480);
    auto tool = open(clip(QStringLiteral("missing.avi")));
    EXPECT_TRUE(tool->frameSize().isEmpty());
    EXPECT_TRUE(control<QPushButton>(tool.get(), pictools::cancelButton)->isEnabled());
    for (const char* name : {pictools::useButton, pictools::restoreButton, pictools::previewButton,
                             pictools::cropAutoButton}) {
        EXPECT_FALSE(control<QPushButton>(tool.get(), name)->isEnabled()) << name;
    }
    EXPECT_FALSE(control<QSlider>(tool.get(), pictools::cropFrameSlider)->isEnabled());
    tool->use();
    EXPECT_EQ(stored("CropLeft"), 10);
    EXPECT_EQ(stored("CropWidth"), 630);
}

TEST_F(CroppingToolTest, APathAScriptCannotCarryIsRefusedWithABox) {
    // A double quote in the path cannot be carried inside the script's quoted string, so the tool
    // shows one box naming the path, writes no script and disables Use.
    auto tool = open(clip(QStringLiteral("a\"b.avi")));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked()[0].text.contains(QStringLiteral("a\"b.avi")));
    EXPECT_FALSE(QFile::exists(folders::resizingFolder() + "/cropping.avs"));
    EXPECT_FALSE(control<QPushButton>(tool.get(), pictools::useButton)->isEnabled());
}

// Letterboxed clips with noise and a dark scene: Auto finds the bars exactly.
TEST_F(CroppingToolTest, AutoFindsTheBarsOfLetterboxedClips) {
    struct Case {
        const char* name;
        CropMargins bars;
    };
    const Case cases[] = {{"letterbox.avi", {0, 40, 0, 40}}, {"pillarbox.avi", {32, 0, 32, 0}}};
    for (const Case& c : cases) {
        // The picture is padded back to 320 × 240 with equal black bars on each side: letterbox
        // keeps 320 × 160, pillarbox 256 × 240.
        const int width = 320 - c.bars.left - c.bars.right;
        const int height = 240 - c.bars.top - c.bars.bottom;
        // A bright picture with noise, dark for its first half second, framed in black.
        const QString graph = QStringLiteral("testsrc2=s=%1x%2:r=25,noise=alls=20:allf=t,"
                                             "eq=brightness='if(lt(t,0.5),-0.9,0)':eval=frame,"
                                             "pad=320:240:%3:%4:black")
                                  .arg(width)
                                  .arg(height)
                                  .arg(c.bars.left)
                                  .arg(c.bars.top);
        // At 25 fps the first 12 frames are dark, so Auto must find the bars from more than the
        // opening frames.
        ASSERT_TRUE(test::makeXvidClip(clip(QString::fromLatin1(c.name)), graph, 30));
        auto tool = open(clip(QString::fromLatin1(c.name)));
        control<QPushButton>(tool.get(), pictools::cropAutoButton)->click();
        EXPECT_EQ(tool->margins(), c.bars) << c.name;
        // Auto changes only the live margins, not the stored ones.
        EXPECT_FALSE(settings_.valueExists(croppingKey(), QStringLiteral("CropWidth")));
        tool->close();
    }
}

// A frame larger than the work area is shown scaled by one factor, and the anchoring holds in
// scaled pixels: each frame column keeps its place on the screen.
TEST_F(CroppingToolTest, APreviewLargerThanTheScreenIsScaledAndStillAnchored) {
    const QString large = clip(QStringLiteral("large.avi"));
    // A 1920 × 1080 frame is larger than the work area, so the tool shows it scaled down.
    ASSERT_TRUE(test::makeXvidClip(large, QStringLiteral("testsrc2=s=1920x1080:r=25"), 2));
    auto tool = open(large);
    ASSERT_EQ(tool->frameSize(), QSize(1920, 1080));
    const double scale = tool->scale();
    ASSERT_LT(scale, 1.0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect whole = tool->previewWindow()->geometry();
    EXPECT_LE(whole.width(), area.width());
    EXPECT_LE(whole.height(), area.height());
    const auto scaled = [scale](int pixels) { return int(std::lround(pixels * scale)); };
    // Nine clicks each on left and top make 18 frame pixels, which move the near edges by 18 ×
    // scale rounded, while the far edges stay put.
    for (int press = 0; press < 9; ++press) {
        control<QToolButton>(tool.get(), pictools::cropUpArrows[0])->click();
        control<QToolButton>(tool.get(), pictools::cropUpArrows[1])->click();
    }
    const QRect cropped = tool->previewWindow()->geometry();
    EXPECT_EQ(cropped.left(), whole.left() + scaled(18));
    EXPECT_EQ(cropped.top(), whole.top() + scaled(18));
    EXPECT_EQ(cropped.right(), whole.right());
    EXPECT_EQ(cropped.bottom(), whole.bottom());
    for (int press = 0; press < 9; ++press) {
        control<QToolButton>(tool.get(), pictools::cropDownArrows[0])->click();
        control<QToolButton>(tool.get(), pictools::cropDownArrows[1])->click();
    }
    // Nine clicks back restore the exact first geometry, so rounding does not drift.
    EXPECT_EQ(tool->previewWindow()->geometry(), whole);
}

} // namespace
} // namespace ombrel
