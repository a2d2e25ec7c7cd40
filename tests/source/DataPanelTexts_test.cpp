/*
 * Checks the texts of the source data panel that dataPanelTexts builds from a SourceProperties and
 * a NumberFormat, along with the helpers it uses: title and its point size, running time, file
 * size, frame rate, resolution, frame count and the per-stream audio lines. oneMinuteClip gives a
 * baseline clip, and each test changes a few fields of it. The audio helper keeps a stream's size
 * consistent with that clip's 60-second running time. Number formats are passed in, so one source
 * gives both English and German digits.
 */
#include "source/DataPanelTexts.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The first character is the decimal separator and the second the thousands separator: the rate
// tests expect 1000 to be written "1,000.000" in English and "1.000,000" in German.
const NumberFormat english{u'.', u','};
const NumberFormat german{u',', u'.'};

// sizeMB is what 60 seconds at the given rate comes to in MiB, matching oneMinuteClip's running
// time. The default of 16,000 bytes per second gives 960,000 / 1,048,576 = 0.9155.
AudioStreamProperties audio(const char* word, std::uint32_t averageBytesPerSecond = 16000) {
    AudioStreamProperties stream;
    stream.formatWord = QString::fromLatin1(word);
    stream.channels = 2;
    stream.channelText = QStringLiteral("2 (stereo)");
    stream.sampleRate = 44100;
    stream.averageBytesPerSecond = averageBytesPerSecond;
    stream.sizeMB = 60.0 * averageBytesPerSecond / 1048576;
    stream.bitrateText = QStringLiteral("128 kb/s");
    return stream;
}

// 41,708 µs per frame is 23.976 fps, so 1439 frames last a little over 60 s. 734,003,200 bytes is
// exactly 700 × 1,048,576, which is why the size reads "700.00 MB".
SourceProperties oneMinuteClip() {
    SourceProperties source;
    source.path = QStringLiteral("/films/holiday.avi");
    source.fileSize = 734003200; // 700 MB
    source.width = 640;
    source.height = 480;
    source.frameRate = 1000000.0 / 41708;
    source.totalFrames = 1439;
    source.runningTime = 60;
    source.codecName = QStringLiteral("DivX;-) v3 Low");
    source.firstAudio = audio("mp3");
    source.videoBitrate = 97589;
    return source;
}

TEST(DataPanelTexts, ShowsEveryFieldOfAClip) {
    const DataPanelTexts texts = dataPanelTexts(oneMinuteClip(), english);
    EXPECT_EQ(texts.title, "holiday");
    EXPECT_EQ(texts.titlePointSize, 10);
    EXPECT_EQ(texts.time, "00:01:00");
    EXPECT_EQ(texts.frames, "1439");
    EXPECT_EQ(texts.size, "700.00 MB");
    EXPECT_EQ(texts.fps, "23.976");
    EXPECT_EQ(texts.resolution, "640 x 480");
    EXPECT_EQ(texts.codecName, "DivX;-) v3 Low");
    EXPECT_EQ(texts.bitrate, "97589 kb/s");
    ASSERT_EQ(texts.audio.size(), 1u);
    EXPECT_EQ(texts.audio[0].type, "mp3");
    EXPECT_EQ(texts.audio[0].channels, "2 (stereo)");
    EXPECT_EQ(texts.audio[0].sampleRate, "44100 Hz");
    EXPECT_EQ(texts.audio[0].size, "0.92 MB"); // 60 × 16,000 / 1,048,576 = 0.9155
    EXPECT_EQ(texts.audio[0].bitrate, "128 kb/s");
    EXPECT_FALSE(texts.noAudioNoteShown());
    EXPECT_FALSE(texts.audioButtonsShown());
    EXPECT_TRUE(texts.audioConversionEnabled);

    // Only the separators change. The same values are written with a decimal comma.
    const DataPanelTexts inGerman = dataPanelTexts(oneMinuteClip(), german);
    EXPECT_EQ(inGerman.size, "700,00 MB");
    EXPECT_EQ(inGerman.fps, "23,976");
    EXPECT_EQ(inGerman.audio[0].size, "0,92 MB");
}

// A file of another container: its own extension goes from the title, the displayed size follows
// the stored one when they differ, and a frame count not yet counted says it is an estimate.
TEST(DataPanelTexts, ShowsAnotherContainersDisplaySizeAndEstimatedFrames) {
    SourceProperties source = oneMinuteClip();
    source.path = QStringLiteral("/films/holiday.2019.mkv");
    source.width = 720;
    source.height = 576;
    source.media = MediaProperties{};
    MediaVideo& video = source.media->video;
    video.storedWidth = 720;
    video.storedHeight = 576;
    video.displayWidth = 1024;
    video.displayHeight = 576;
    // A count that is not exact is prefixed with an approximately-equal sign.
    video.framesExact = false;

    DataPanelTexts texts = dataPanelTexts(source, english);
    EXPECT_EQ(texts.title, "holiday.2019");
    EXPECT_EQ(texts.resolution, "720 x 576 (1024 x 576)");
    EXPECT_EQ(texts.frames, QStringLiteral("\u2248 1439"));

    // Once the display width equals the stored width again, the parenthesised display size
    // disappears. An exact count loses its sign.
    video.displayWidth = 720;
    video.framesExact = true;
    texts = dataPanelTexts(source, english);
    EXPECT_EQ(texts.resolution, "720 x 576");
    EXPECT_EQ(texts.frames, "1439");
}

// Only the file name is used, so ".avi" in a folder name has no effect. Every lower-case ".avi" is
// removed, even in the middle ("the.avi.files.avi" gives "the.files"), while ".AVI" stays. Titles
// of up to 26 characters get 10 points, 27 to 31 get 8, and 32 get 7.
TEST(DataPanelTexts, TitleLosesEveryLowerCaseAviAndShrinksWithItsLength) {
    const struct {
        const char* path;
        const char* title;
        int pointSize;
    } cases[] = {
        {"/films/holiday.avi", "holiday", 10},
        {"/films/holiday.AVI", "holiday.AVI", 10},
        {"/a.avi.d/clip.avi.avi", "clip", 10},
        {"/films/the.avi.files.avi", "the.files", 10},
        {"/films/abcdefghijklmnopqrstuvwxyz.avi", "abcdefghijklmnopqrstuvwxyz", 10},  // 26
        {"/films/abcdefghijklmnopqrstuvwxyz1.avi", "abcdefghijklmnopqrstuvwxyz1", 8}, // 27
        {"/films/abcdefghijklmnopqrstuvwxyz12345.avi", "abcdefghijklmnopqrstuvwxyz12345", 8},
        {"/films/abcdefghijklmnopqrstuvwxyz123456.avi", "abcdefghijklmnopqrstuvwxyz123456", 7},
    };
    for (const auto& c : cases) {
        const QString title = dataPanelTitle(QString::fromUtf8(c.path));
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(dataPanelTitlePointSize(title), c.pointSize) << c.title;
    }
}

// Hours are not wrapped at 24 and widen beyond two digits: 90,061 s is 25:01:01, and 360,000 s is
// 100:00:00.
TEST(DataPanelTexts, WritesRunningTimeAsHoursMinutesAndSeconds) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},     {59, "00:00:59"},    {60, "00:01:00"},
                 {3599, "00:59:59"},  {3600, "01:00:00"},  {5025, "01:23:45"},
                 {86399, "23:59:59"}, {90061, "25:01:01"}, {360000, "100:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(runningTimeText(c.seconds).toStdString(), c.text) << c.seconds;
    }
}

TEST(DataPanelTexts, WritesSizesAndFrameRatesInTheUsersNumberFormat) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } sizes[] = {
        {734003200, "700.00 MB"},
        {0, "0.00 MB"},
        {1023, "0.00 MB"},
        {5000000, "4.77 MB"},          // 4,882.8 KB rounded to 4,883
        {4831838208ull, "4608.00 MB"}, // 4.5 GB: no thousands separator in sizes
        {5427, "0.00 MB"},             // 5.3 KB is rounded to 5 KB first; 5.3 KB would show 0.01 MB
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(fileSizeText(c.bytes, english).toStdString(), c.text) << c.bytes;
    }
    // Frame rates get three decimals and the thousands separator. A very large rate such as
    // 142,857.14 switches to an exponent with four decimals, while 1e6 / 4294967295 is about
    // 0.0002 and shows as 0.000.
    const struct {
        double frameRate;
        NumberFormat format;
        const char* text;
    } rates[] = {
        {25.0, english, "25.000"},
        {1000000.0 / 33367, english, "29.970"},
        {1000000.0 / 33367, german, "29,970"},
        {1000.0, english, "1,000.000"},
        {1000.0, german, "1.000,000"},
        {1000000.0 / 7, english, "1.4286E+05"},
        {1000000.0 / 4294967295.0, english, "0.000"},
    };
    for (const auto& c : rates) {
        EXPECT_EQ(frameRateText(c.frameRate, c.format).toStdString(), c.text) << c.frameRate;
    }
}

// Conversion needs at least one audio stream, and every stream that is present must be mp3 or ac3.
// A single wav, ogg or dts stream in either slot turns it off.
TEST(DataPanelTexts, EnablesAudioConversionOnlyWhenEveryStreamIsMp3OrAc3) {
    const struct {
        const char* first; // nullptr: no such stream
        const char* second;
        bool enabled;
    } cases[] = {
        {nullptr, nullptr, false}, {"mp3", nullptr, true},  {"ac3", nullptr, true},
        {"wav", nullptr, false},   {"ogg", nullptr, false}, {"dts", nullptr, false},
        {"mp3", "ac3", true},      {"ac3", "ac3", true},    {"mp3", "wav", false},
        {"wav", "mp3", false},     {"ac3", "dts", false},
    };
    for (const auto& c : cases) {
        SourceProperties source = oneMinuteClip();
        // The baseline clip has an mp3 first stream, so it is cleared before each case sets only
        // the streams it names.
        source.firstAudio.reset();
        if (c.first) {
            source.firstAudio = audio(c.first);
        }
        if (c.second) {
            source.secondAudio = audio(c.second);
        }
        // The free function and the panel's flag are both checked, so that they cannot disagree.
        EXPECT_EQ(audioConversionPossible(source), c.enabled)
            << (c.first ? c.first : "-") << " " << (c.second ? c.second : "-");
        EXPECT_EQ(dataPanelTexts(source, english).audioConversionEnabled, c.enabled);
    }
}

// Buttons appear only with two streams, and the no-audio note only with none. The second stream's
// size is 60 × 56,000 / 1,048,576 = 3.204 MiB, which shows as 3.20.
TEST(DataPanelTexts, ShowsTheAudioButtonsForTwoStreamsAndTheNoteForNone) {
    SourceProperties two = oneMinuteClip();
    two.secondAudio = audio("ac3", 56000);
    const DataPanelTexts withTwo = dataPanelTexts(two, english);
    ASSERT_EQ(withTwo.audio.size(), 2u);
    EXPECT_TRUE(withTwo.audioButtonsShown());
    EXPECT_FALSE(withTwo.noAudioNoteShown());
    EXPECT_EQ(withTwo.audio[0].type, "mp3");
    EXPECT_EQ(withTwo.audio[1].type, "ac3");
    EXPECT_EQ(withTwo.audio[1].size, "3.20 MB");

    SourceProperties none = oneMinuteClip();
    none.firstAudio.reset();
    const DataPanelTexts withNone = dataPanelTexts(none, english);
    EXPECT_TRUE(withNone.audio.empty());
    EXPECT_TRUE(withNone.noAudioNoteShown());
    EXPECT_FALSE(withNone.audioButtonsShown());
    EXPECT_FALSE(withNone.audioConversionEnabled);
}

} // namespace
} // namespace ombrel
