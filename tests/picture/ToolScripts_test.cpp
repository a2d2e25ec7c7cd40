/*
 * Tests the helpers that build the script lines for the cropping and resampling tools, write those
 * lines as script files in the resizing folder and remove them again, plus the logo time helpers.
 * For its lifetime the fixture sets XDG_DATA_HOME to a folder inside a temporary directory,
 * replaces OMBREL_DATA_DIR with an empty value, and opens a registry file in the same directory.
 * storeCrop fills that registry with the crop values that resamplingScriptLines reads. gtest
 * builds a new fixture for each test, so every test starts with no crop stored and no script
 * written.
 */
#include "picture/LogoTime.h"
#include "picture/PictureSettingsKeys.h"
#include "picture/ToolScripts.h"
#include "platform/Folders.h"
#include "platform/ScopedEnvironment.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

class ToolScriptsTest : public testing::Test {
protected:
    // Declared first because members are built in declaration order, and data_ and settings_ take
    // their paths from home_.
    QTemporaryDir home_;
    test::ScopedEnvironment data_{"XDG_DATA_HOME", home_.filePath("data").toUtf8()};
    test::ScopedEnvironment ownData_{"OMBREL_DATA_DIR", QByteArray()};
    Registry settings_{RegistryRoot::CurrentUser, home_.filePath("user.reg")};

    // Writes all six crop values under croppingKey() as DWORDs, replacing any earlier call's
    // values, so a test can store a second crop over the first.
    void storeCrop(int left, int top, int right, int bottom, int width, int height) {
        for (const auto& [name, value] : {std::pair{"CropLeft", left},
                                          {"CropTop", top},
                                          {"CropRight", right},
                                          {"CropBottom", bottom},
                                          {"CropWidth", width},
                                          {"CropHeight", height}}) {
            settings_.writeDWord(croppingKey(), QString::fromLatin1(name), quint32(value));
        }
    }
};

// AVISource gets no frame rate, while DirectShowSource gets one with its decimal comma written as
// a dot (23,976 becomes 23.976). A path holding a double quote gives no lines at all.
TEST_F(ToolScriptsTest, SourceLineFollowsTheSourceFilter) {
    EXPECT_EQ(croppingScriptLines({"AVISource", "/films/a b.avi", "25,000"}),
              QStringList{"AVISource(\"/films/a b.avi\", audio=false)"});
    EXPECT_EQ(croppingScriptLines({"DirectShowSource", "/films/c.avi", "23,976"}),
              QStringList{"DirectShowSource(\"/films/c.avi\", fps=23.976, audio=false)"});
    EXPECT_TRUE(croppingScriptLines({"AVISource", "/films/a\"b.avi", "25"}).isEmpty());
}

TEST_F(ToolScriptsTest, ResamplingScriptCropsWithTheStoredMarginsAndCorrectsTheSize) {
    const ToolSource source{"AVISource", "/films/c.avi", "25"};
    // With no crop stored, the resampling script is just the source line.
    EXPECT_EQ(resamplingScriptLines(source, settings_), croppingScriptLines(source));
    // Crop 10 from the left of a 630 × 480 result: margins are written left, top, then right and
    // bottom negated, and this size gets the extra LanczosResize(632, 482) line.
    storeCrop(10, 0, 0, 0, 630, 480);
    EXPECT_EQ(resamplingScriptLines(source, settings_),
              (QStringList{"AVISource(\"/films/c.avi\", audio=false)", "Crop(10, 0, -0, -0)",
                           "LanczosResize(632, 482)"}));
    // A 640 × 352 crop gets only the Crop line, with no size correction.
    storeCrop(0, 64, 0, 64, 640, 352);
    EXPECT_EQ(resamplingScriptLines(source, settings_),
              (QStringList{"AVISource(\"/films/c.avi\", audio=false)", "Crop(0, 64, -0, -64)"}));
}

TEST_F(ToolScriptsTest, WritesCrLfLinesAndRefusesAPathAScriptCannotCarry) {
    // The lines are joined with CRLF, the last one included, into cropping.avs in the resizing
    // folder.
    const WrittenScript written = writeToolScript(
        croppingScriptName, {"AVISource(\"/x.avi\", audio=false)", "Crop(2, 0, -0, -0)"});
    ASSERT_TRUE(written.problem.isEmpty()) << written.problem.toStdString();
    EXPECT_EQ(written.path, folders::resizingFolder() + "/cropping.avs");
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("AVISource(\"/x.avi\", audio=false)\r\nCrop(2, 0, -0, -0)\r\n"));

    // A source path with a line break is refused: no path, a problem text, and no resampling.avs
    // left behind.
    const WrittenScript refused = writeToolScript(
        resamplingScriptName, croppingScriptLines({"AVISource", "/a\nb.avi", "25"}));
    EXPECT_TRUE(refused.path.isEmpty());
    EXPECT_FALSE(refused.problem.isEmpty());
    EXPECT_FALSE(QFile::exists(folders::resizingFolder() + "/resampling.avs"));
}

// Removing the last script also removes the resizing folder, while the application data folder
// that holds it stays.
TEST_F(ToolScriptsTest, ClosingAToolRemovesItsScriptAndTheFolderOnlyWhenEmpty) {
    ASSERT_FALSE(writeToolScript(croppingScriptName, {"a"}).path.isEmpty());
    ASSERT_FALSE(writeToolScript(resamplingScriptName, {"b"}).path.isEmpty());
    removeToolScript(croppingScriptName);
    EXPECT_FALSE(QFile::exists(folders::resizingFolder() + "/cropping.avs"));
    EXPECT_TRUE(QFile::exists(folders::resizingFolder() + "/resampling.avs"));
    removeToolScript(resamplingScriptName);
    EXPECT_FALSE(QDir(folders::resizingFolder()).exists());
    EXPECT_TRUE(QDir(folders::applicationData()).exists());
}

// Any other file in the resizing folder keeps the folder after the script goes.
TEST_F(ToolScriptsTest, KeepsTheFolderWhileItHoldsAnythingElse) {
    ASSERT_FALSE(writeToolScript(croppingScriptName, {"a"}).path.isEmpty());
    QFile other(folders::resizingFolder() + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    removeToolScript(croppingScriptName);
    EXPECT_FALSE(QFile::exists(folders::resizingFolder() + "/cropping.avs"));
    EXPECT_TRUE(other.exists());
}

// 3725 seconds is 1 h 2 min 5 s. An unknown letter gives 0, and hours do not wrap at a day: 89999
// s gives 24.
TEST(LogoTimeTest, SplitsSecondsIntoHoursMinutesAndSeconds) {
    EXPECT_EQ(timePart(3725, 'H'), 1);
    EXPECT_EQ(timePart(3725, 'M'), 2);
    EXPECT_EQ(timePart(3725, 'S'), 5);
    EXPECT_EQ(timePart(3725, 'X'), 0);
    EXPECT_EQ(timePart(89999, 'H'), 24);
    // 0 h 1 min 30 s gives 60 + 30 = 90.
    EXPECT_EQ(totalSeconds(0, 1, 30), 90);
}

} // namespace
} // namespace ombrel
