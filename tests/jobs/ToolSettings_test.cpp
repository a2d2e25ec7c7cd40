/*
 * Checks ToolSettings, which keeps the crop, resize, logo, subtitle style and audio conversion
 * groups in a Registry written to a file in a temporary folder. It also checks outputFrameSize,
 * which picks one side of the frame from the stored choices. Stores and reads go through the same
 * Registry, so the tests can also inspect the raw values under each group's key.
 */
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
    // Members are built in declaration order: the folder exists before its path is taken, and the
    // registry exists before the settings that use it. Each test therefore starts with an empty
    // registry.
    Registry registry{RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg")};
    ToolSettings settings{registry};
};

// Cropping 8 and 8 from 720 and 2 and 4 from 576 gives 704 × 570, and a stored resize then wins
// over the crop. The axis is "x", "y" or an Axis value; any other text, uppercase "X" included,
// gives 0.
TEST_F(ToolSettingsTest, FrameSizeIsTheResizeElseTheCropElseTheSource) {
    EXPECT_EQ(outputFrameSize("x", settings.choices(), 720, 576), 720);
    EXPECT_EQ(outputFrameSize("y", settings.choices(), 720, 576), 576);
    ASSERT_TRUE(settings.storeCropping(8, 2, 8, 4, 720, 576));
    EXPECT_EQ(outputFrameSize(Axis::X, settings.choices(), 720, 576), 704);
    EXPECT_EQ(outputFrameSize(Axis::Y, settings.choices(), 720, 576), 570);
    ASSERT_TRUE(settings.storeResizing({640, 480}));
    EXPECT_EQ(outputFrameSize("x", settings.choices(), 720, 576), 640);
    EXPECT_EQ(outputFrameSize("y", settings.choices(), 720, 576), 480);
    EXPECT_EQ(outputFrameSize("z", settings.choices(), 720, 576), 0);
    EXPECT_EQ(outputFrameSize("X", settings.choices(), 720, 576), 0);
}

TEST_F(ToolSettingsTest, KeepsEachGroupAsTheToolWindowsWriteIt) {
    EXPECT_FALSE(settings.cropping());
    // The stored crop width is the source width less the margins: 640 - 10 = 630.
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
    // A stored bitrate is what spares the size checks.
    EXPECT_TRUE(settings.audioConversionChoice().relaxesSizeChecks());
    ASSERT_TRUE(settings.storeSubtitleStyle({"Style: OMBRL,x", ""}));
    EXPECT_EQ(settings.subtitleStyle(), SubtitleStyleSetting({"Style: OMBRL,x", ""}));
    EXPECT_EQ(registry.readValue(audioSettingsKey, "Encoding bitrate"),
              RegistryValue::fromString("128"));
}

TEST_F(ToolSettingsTest, ChoicesAreEveryStoredGroupWithTheTwoConversionValuesApart) {
    EXPECT_EQ(settings.choices(), ToolChoices());
    // The stored crop size is 320 - 4 - 4 = 312 by 240 - 2 - 2 = 236.
    ASSERT_TRUE(settings.storeCropping(4, 2, 4, 2, 320, 240));
    ASSERT_TRUE(settings.storeResizing({256, 192}));
    ASSERT_TRUE(settings.storeLogo({12, 8, 1, 5, 200, 10, 10}));
    ASSERT_TRUE(settings.storeSubtitleStyle({"Style: OMBRL,Arial,20", "Default"}));
    ASSERT_TRUE(settings.storeAudioConversion({"ABR", "160"}));
    EXPECT_EQ(settings.choices(),
              (ToolChoices{CropSetting{4, 2, 4, 2, 312, 236}, ResizeSetting{256, 192},
                           LogoSetting{12, 8, 1, 5, 200, 10, 10},
                           SubtitleStyleSetting{"Style: OMBRL,Arial,20", "Default"},
                           AudioConversionChoice{"ABR", "160"}}));

    // A store left with one of the two audio values: the mode makes the job file's conversion,
    // the bitrate spares the size checks.
    const struct {
        const char* name;
        const char* value;
        std::optional<AudioConversionSetting> forJobFile;
        bool relaxesSizeChecks;
    } halves[] = {{"Encoding mode", "VBR", AudioConversionSetting{"VBR", ""}, false},
                  {"Encoding bitrate", "96", std::nullopt, true}};
    for (const auto& half : halves) {
        SCOPED_TRACE(half.name);
        // Both audio values are cleared before each half is written, so the half written in the
        // previous round cannot show.
        ASSERT_TRUE(settings.forgetAudioConversion());
        ASSERT_TRUE(registry.writeString(audioSettingsKey, half.name, half.value));
        const AudioConversionChoice choice = settings.choices().audioConversion;
        EXPECT_EQ(choice.forJobFile(), half.forJobFile);
        EXPECT_EQ(choice.relaxesSizeChecks(), half.relaxesSizeChecks);
        EXPECT_EQ(settings.audioConversion(), half.forJobFile);
    }
}

TEST_F(ToolSettingsTest, ResetDeletesEveryGroupAndNothingElse) {
    ASSERT_TRUE(registry.writeString("Software\\Ombrel", "VDM path", "/opt/vdm"));
    ASSERT_TRUE(settings.storeResizing({640, 480}));
    ASSERT_TRUE(settings.storeCropping(2, 2, 2, 2, 640, 480));
    ASSERT_TRUE(settings.storeLogo({}));
    ASSERT_TRUE(settings.storeSubtitleStyle({"Style: OMBRL", "Default"}));
    ASSERT_TRUE(settings.storeAudioConversion({"CBR", "192"}));

    // Forgetting the source choices clears resize, crop and audio conversion but keeps the logo
    // and the subtitle style.
    ASSERT_TRUE(settings.forgetSourceChoices());
    EXPECT_FALSE(settings.resizing());
    EXPECT_FALSE(settings.cropping());
    EXPECT_FALSE(settings.audioConversion());
    EXPECT_TRUE(settings.logo());
    EXPECT_TRUE(settings.subtitleStyle());

    // A reset clears all five group keys and leaves other values under the program's key, such as
    // the VDM path.
    ASSERT_TRUE(settings.resetSettings());
    for (const char* key : {resizingSettingsKey, croppingSettingsKey, logoSettingsKey,
                            subtitlesSettingsKey, audioSettingsKey}) {
        EXPECT_TRUE(registry.valueNames(key).isEmpty()) << key;
    }
    EXPECT_EQ(registry.readString("Software\\Ombrel", "VDM path", {}), "/opt/vdm");
}

} // namespace
} // namespace ombrel
