/*
 * Runs the estimate command through UserHome on a four-second 320 x 240 clip and checks its JSON
 * figures and its one-line summary. estimate adds the command name in front of the arguments.
 * onlyEstimate reads the estimate object from a JSON array that must hold exactly one result.
 */
#include "cli/UserHome.h"
#include "source/TestClips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

CliRun estimate(const QStringList& arguments) {
    return UserHome().run(QStringList{"estimate"} + arguments);
}

QJsonObject onlyEstimate(const CliRun& run) {
    // If the output does not parse, the array is empty, and the size check shows the raw output.
    const QJsonArray results = QJsonDocument::fromJson(run.out.toUtf8()).array();
    EXPECT_EQ(results.size(), 1) << run.out.toStdString();
    return results.at(0).toObject().value("estimate").toObject();
}

class EstimateCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        // 4 seconds of 320 × 240 at 25 frames a second with MP3 sound.
        clip = clips->generate(
            "clip.avi", testPicture(4, "320x240") + sineTone(4) +
                            QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", "-b:a", "128k"});
    }
    static void TearDownTestSuite() { delete clips; }

    static inline ClipFolder* clips = nullptr;
    static inline QString clip;
};

TEST_F(EstimateCommand, TheSameBitsOverFourTimesThePixelsGiveAQuarterOfTheBitsPerPixel) {
    ASSERT_FALSE(clip.isEmpty());
    const CliRun whole = estimate({"--json", clip, "--size", "1"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const QJsonObject full = onlyEstimate(whole);
    EXPECT_EQ(full.value("frameWidth").toInt(), 320);
    EXPECT_EQ(full.value("frameHeight").toInt(), 240);
    // What 1 MB leaves after the sound, over 4 seconds: less than 2048 kb/s, more than nothing.
    const double kbps = full.value("videoKbps").toDouble();
    EXPECT_GT(kbps, 1500);
    EXPECT_LT(kbps, 2048);
    // Bits per pixel is the video bitrate over the pixels shown each second. At 1800 kb/s this
    // gives 1,800,000 / (25 x 320 x 240) = 1,800,000 / 1,920,000 = 0.9375.
    EXPECT_NEAR(full.value("bitsPerPixel").toDouble(), kbps * 1000 / (25.0 * 320 * 240), 1e-9);
    EXPECT_EQ(full.value("quality").toString(), "good");

    // Resizing to 640 x 480 keeps the bitrate but spreads it over four times the pixels.
    const QJsonObject doubled =
        onlyEstimate(estimate({"--json", clip, "--size", "1", "--resize", "640x480"}));
    EXPECT_EQ(doubled.value("frameWidth").toInt(), 640);
    EXPECT_EQ(doubled.value("frameHeight").toInt(), 480);
    EXPECT_NEAR(doubled.value("bitsPerPixel").toDouble(), full.value("bitsPerPixel").toDouble() / 4,
                1e-9);
    // The largest good frame depends on the bits, not on the frame asked for.
    EXPECT_NEAR(doubled.value("suggestedWidth").toInt(), full.value("suggestedWidth").toInt(), 16);
}

TEST_F(EstimateCommand, SaysItInOneLineAndRefusesWhatItCannotEstimate) {
    // Without --json the command prints one line that starts with the file's path.
    const CliRun line = estimate({clip, "--size", "1"});
    EXPECT_EQ(line.exitCode, 0) << line.err.toStdString();
    EXPECT_TRUE(line.out.startsWith(clip + ": Video ")) << line.out.toStdString();
    EXPECT_TRUE(line.out.contains(" bits per pixel: good")) << line.out.toStdString();

    // An unreadable file gives exit code 1 and an error that names it. Leaving out --size is a
    // usage error with exit code 2.
    const CliRun missing = estimate({clips->path("missing.avi"), "--size", "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.avi")) << missing.err.toStdString();

    const CliRun noSize = estimate({clip});
    EXPECT_EQ(noSize.exitCode, 2);
    EXPECT_TRUE(noSize.err.contains("--size is required")) << noSize.err.toStdString();
}

} // namespace
} // namespace ombrel
