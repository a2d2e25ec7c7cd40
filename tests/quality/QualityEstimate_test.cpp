/*
 * Checks how estimateQuality turns a clip's length, frame rate, audio streams, the target size and
 * the tool choices into a video bitrate, a final frame size, bits per pixel and a quality word,
 * and how estimateLine prints that result. The parameterised cases share one clip of 2500 frames
 * at 640 × 480, so frames × width × height is 768000000. Kilobits per second equal the video
 * kilobytes × 8.192 divided by the 100-second running time.
 */
#include "quality/EstimateText.h"
#include "quality/QualityEstimate.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// 100 seconds of 640 × 480 at 25 frames a second.
SourceProperties clip(int audioStreams) {
    SourceProperties source;
    source.width = 640;
    source.height = 480;
    source.frameRate = 25;
    source.totalFrames = 2500;
    source.runningTime = 100;
    AudioStreamProperties mp3;
    mp3.formatWord = QStringLiteral("mp3");
    mp3.sizeMB = 5;
    // audioStreams selects no stream, the first, or both, each the same 5 MB MP3; values above 2
    // add nothing more.
    if (audioStreams > 0) {
        source.firstAudio = mp3;
    }
    if (audioStreams > 1) {
        source.secondAudio = mp3;
    }
    return source;
}

struct EstimateCase {
    const char* what;
    int audioStreams;
    ToolChoices choices;
    bool borders;
    // Counted in megabytes of 1024 KB: 100 gives the 102400 KB of video in the first case.
    double targetMegabytes;
    // Worked by hand from the job's own computation: the codec's target in kilobytes, the bits
    // over frames × width × height.
    double kilobitsPerSecond;
    int width;
    int height;
    double bitsPerPixel;
    PictureQuality quality;
    int goodWidth;
    int goodHeight;
};

ToolChoices resizedAndConverted() {
    ToolChoices choices;
    choices.resize = ResizeSetting{512, 384};
    // Mode and bitrate are both given, so the sound is counted from 128 kb/s over the running time
    // rather than from the stored 5 MB.
    choices.audioConversion = AudioConversionChoice::of({QStringLiteral("CBR"), "128"});
    return choices;
}

ToolChoices croppedWide() {
    ToolChoices choices;
    // 64 rows off the top and 64 off the bottom leave 640 × 352.
    choices.crop = cropSetting(0, 64, 0, 64, 640, 480);
    return choices;
}

class Estimates : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimates, FollowTheJobsOwnSizesToBitsPerPixel) {
    const EstimateCase& c = GetParam();
    const SourceProperties source = clip(c.audioStreams);
    const std::optional<QualityEstimate> estimate =
        estimateQuality({&source, c.choices, c.borders, c.targetMegabytes});
    ASSERT_TRUE(estimate) << c.what;
    // The kb/s tolerance is looser than the bits-per-pixel one because the bitrate values are
    // about four orders of magnitude larger.
    EXPECT_NEAR(estimate->videoKilobitsPerSecond, c.kilobitsPerSecond, 1e-6) << c.what;
    EXPECT_EQ(estimate->frameWidth, c.width) << c.what;
    EXPECT_EQ(estimate->frameHeight, c.height) << c.what;
    EXPECT_NEAR(estimate->bitsPerPixel, c.bitsPerPixel, 1e-9) << c.what;
    EXPECT_EQ(estimate->quality, c.quality) << c.what;
    EXPECT_EQ(estimate->largestGoodWidth, c.goodWidth) << c.what;
    EXPECT_EQ(estimate->largestGoodHeight, c.goodHeight) << c.what;
    EXPECT_FALSE(estimate->noRoomForVideo) << c.what;
}

// Without sound the whole target goes to video, with no per-frame allowance: 102400 × 8.192 / 100
// = 8388.608 kb/s. The converted case measures the resized frame: 1410908.16 / 25 / (512 × 384) ≈
// 0.28705. The cropped case is measured at the bordered 640 × 480, not at 640 × 352.
INSTANTIATE_TEST_SUITE_P(
    Jobs, Estimates,
    ::testing::Values(
        // 102400 KB of video, no sound to take off.
        EstimateCase{"no sound",
                     0,
                     {},
                     false,
                     100,
                     8388.608,
                     640,
                     480,
                     838860800.0 / 768000000,
                     PictureQuality::Good,
                     1488,
                     1120},
        // Kept sound: 5 MB plus the container's 48 bytes a frame and 8192 → 15235 KB of video.
        EstimateCase{"kept MP3",
                     1,
                     {},
                     false,
                     20,
                     1248.0512,
                     640,
                     480,
                     124805120.0 / 768000000,
                     PictureQuality::Fair,
                     576,
                     432},
        // Two streams to 128 kb/s CBR: 2 × 1.6 MB plus 54 bytes a frame → 17223 KB, 512 × 384.
        EstimateCase{"converted, resized", 2, resizedAndConverted(), false, 20, 1410.90816, 512,
                     384, 0.28705, PictureQuality::Good, 608, 448},
        // 640 × 352 after the crop; the borders bring it back to 4:3 with 64 rows each.
        EstimateCase{"cropped, borders", 0, croppedWide(), true, 20, 1677.7216, 640, 480,
                     167772160.0 / 768000000, PictureQuality::Good, 656, 496}));

TEST(QualityEstimate, ASizeTheSoundFillsLeavesNothingForTheVideo) {
    const SourceProperties source = clip(1);
    // A 5 MB target equals the one 5 MB stream; an estimate still comes back, marked
    // noRoomForVideo, with zero bits per pixel, Poor, and no good size.
    const std::optional<QualityEstimate> estimate = estimateQuality({&source, {}, false, 5});
    ASSERT_TRUE(estimate);
    EXPECT_TRUE(estimate->noRoomForVideo);
    EXPECT_EQ(estimate->bitsPerPixel, 0);
    EXPECT_EQ(estimate->quality, PictureQuality::Poor);
    EXPECT_EQ(estimate->largestGoodWidth, 0);

    // A zero target, or a source with no properties set, gives no estimate at all.
    EXPECT_FALSE(estimateQuality({&source, {}, false, 0}));
    const SourceProperties empty;
    EXPECT_FALSE(estimateQuality({&empty, {}, false, 100}));
}

TEST(QualityEstimate, TheWordsChangeAtTheirThresholds) {
    // Each threshold value belongs to the better word: exactly goodBitsPerPixel is Good and the
    // next smaller double is Fair; the same holds at fairBitsPerPixel between Fair and Poor.
    EXPECT_EQ(pictureQualityOf(goodBitsPerPixel), PictureQuality::Good);
    EXPECT_EQ(pictureQualityOf(std::nextafter(goodBitsPerPixel, 0)), PictureQuality::Fair);
    EXPECT_EQ(pictureQualityOf(fairBitsPerPixel), PictureQuality::Fair);
    EXPECT_EQ(pictureQualityOf(std::nextafter(fairBitsPerPixel, 0)), PictureQuality::Poor);
}

} // namespace
} // namespace ombrel

namespace ombrel {
namespace {

// The bitrate is printed without decimals and bits per pixel with two, using the format's decimal
// comma. The "good up to" part appears for Fair and not for Good. The optional function is applied
// to the whole finished line, and noRoomForVideo replaces everything with one fixed sentence.
TEST(EstimateLine, SaysTheBitrateTheBitsPerPixelAndTheWordAndWhatWouldBeGood) {
    QualityEstimate estimate;
    estimate.videoKilobitsPerSecond = 1248.0512;
    estimate.bitsPerPixel = 0.16250666;
    estimate.quality = PictureQuality::Fair;
    estimate.largestGoodWidth = 576;
    estimate.largestGoodHeight = 432;
    const NumberFormat german{u',', u'.'};
    EXPECT_EQ(estimateLine(estimate, german),
              "Video 1248 kb/s, 0,16 bits per pixel: fair (good up to 576 x 432)");

    estimate.quality = PictureQuality::Good;
    EXPECT_EQ(estimateLine(estimate, german, [](const QString& text) { return text.toUpper(); }),
              "VIDEO 1248 KB/S, 0,16 BITS PER PIXEL: GOOD");

    estimate.noRoomForVideo = true;
    EXPECT_EQ(estimateLine(estimate, german),
              "The sound takes the whole size: no room is left for the video.");
}

} // namespace
} // namespace ombrel
