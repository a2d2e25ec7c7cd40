#include "jobs/QtPrinting.h"
#include "jobs/ToolSettings.h"
#include "registry/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

class ToolSettingsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    Registry registry{RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg")};
    ToolSettings settings{registry};
};

TEST_F(ToolSettingsTest, FrameSizeIsTheResizeElseTheCropElseTheSource) {
    EXPECT_EQ(outputFrameSize("x", settings, 720, 576), 720);
    EXPECT_EQ(outputFrameSize("y", settings, 720, 576), 576);
    ASSERT_TRUE(settings.storeCropping(8, 2, 8, 4, 720, 576));
    EXPECT_EQ(outputFrameSize(Axis::X, settings, 720, 576), 704);
    EXPECT_EQ(outputFrameSize(Axis::Y, settings, 720, 576), 570);
    ASSERT_TRUE(settings.storeResizing({640, 480}));
    EXPECT_EQ(outputFrameSize("x", settings, 720, 576), 640);
    EXPECT_EQ(outputFrameSize("y", settings, 720, 576), 480);
    EXPECT_EQ(outputFrameSize("z", settings, 720, 576), 0);
    EXPECT_EQ(outputFrameSize("X", settings, 720, 576), 0);
}

TEST_F(ToolSettingsTest, KeepsEachGroupAsTheToolWindowsWriteIt) {
    EXPECT_FALSE(settings.cropping());
    ASSERT_TRUE(settings.storeCropping(10, 0, 0, 0, 640, 480));
    EXPECT_EQ(settings.cropping(), CropSetting({10, 0, 0, 0, 630, 480}));
    EXPECT_EQ(registry.readValue(croppingSettingsKey, "CropWidth"), RegistryValue::fromDWord(630));
    // All margins 0 means no cropping.
    ASSERT_TRUE(settings.storeCropping(0, 0, 0, 0, 640, 480));
    EXPECT_FALSE(settings.cropping());
    EXPECT_TRUE(registry.valueNames(croppingSettingsKey).isEmpty());

    const LogoSetting logo{10, 20, 5, 30, 200, 0, 15};
    ASSERT_TRUE(settings.storeLogo(logo));
    EXPECT_EQ(settings.logo(), logo);
    ASSERT_TRUE(settings.storeAudioConversion({"VBR", "128"}));
    EXPECT_EQ(settings.audioConversion(), AudioConversionSetting({"VBR", "128"}));
    EXPECT_TRUE(settings.audioConversionForChecks());
    ASSERT_TRUE(settings.storeSubtitleStyle({"Style: OMBRL,x", ""}));
    EXPECT_EQ(settings.subtitleStyle(), SubtitleStyleSetting({"Style: OMBRL,x", ""}));
    EXPECT_EQ(registry.readValue(audioSettingsKey, "Encoding bitrate"),
              RegistryValue::fromString("128"));
}

TEST_F(ToolSettingsTest, ResetDeletesEveryGroupAndNothingElse) {
    ASSERT_TRUE(registry.writeString("Software\\Ombrel", "VDM path", "/opt/vdm"));
    ASSERT_TRUE(settings.storeResizing({640, 480}));
    ASSERT_TRUE(settings.storeCropping(2, 2, 2, 2, 640, 480));
    ASSERT_TRUE(settings.storeLogo({}));
    ASSERT_TRUE(settings.storeSubtitleStyle({"Style: OMBRL", "Default"}));
    ASSERT_TRUE(settings.storeAudioConversion({"CBR", "192"}));

    ASSERT_TRUE(settings.forgetSourceChoices());
    EXPECT_FALSE(settings.resizing());
    EXPECT_FALSE(settings.cropping());
    EXPECT_FALSE(settings.audioConversion());
    EXPECT_TRUE(settings.logo());
    EXPECT_TRUE(settings.subtitleStyle());

    ASSERT_TRUE(settings.resetSettings());
    for (const char* key : {resizingSettingsKey, croppingSettingsKey, logoSettingsKey,
                            subtitlesSettingsKey, audioSettingsKey}) {
        EXPECT_TRUE(registry.valueNames(key).isEmpty()) << key;
    }
    EXPECT_EQ(registry.readString("Software\\Ombrel", "VDM path", {}), "/opt/vdm");
}

} // namespace
} // namespace ombrel
