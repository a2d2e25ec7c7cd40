/*
 * Tests analyseAvi, which reads an AVI file's headers into SourceProperties or refuses it with an
 * error or a warning. Each test builds files with the AviBuilder helpers, writes them into the
 * fixture's temporary folder and checks the properties or the refusal that come back. The cases
 * cover running time and video bitrate rounded half to even, codec names, and chunk layouts
 * compared against the classic layout and a fixed-layout reader. Others cover stream order, audio
 * formats, average rates measured from legacy and OpenDML indexes, and frame counts. The rest
 * cover damaged and truncated files, paths that are not files, and sparse files beyond 4 GB.
 */
#include "source/SourceAnalysis.h"

#include "platform/Round.h"
#include "source/AviBuilder.h"
#include "source/FixedLayout.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

// Used as a declared RIFF size: with a 60-second clip it gives a video bitrate in the thousands,
// so rounding and the audio subtraction show in the result.
constexpr std::uint32_t hundredMillion = 100000000;

// A file whose RIFF chunk claims `riffSize` bytes: the headers are all the analysis reads, so a
// large size need not be written out.
ByteVector declared(ByteVector bytes, std::uint32_t riffSize) {
    // Offset 4 is the RIFF size field after the "RIFF" tag. Only the declared size changes: the
    // file on disk stays bytes.size() long, as the first test's fileSize check shows.
    set32(bytes, 4, riffSize);
    return bytes;
}

class SourceAnalysis_ : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. On a failed write the path is still returned.
    QString write(const QString& name, const ByteVector& bytes) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes)) << name.toStdString();
        return path;
    }

    // With the default name, later calls overwrite the same file, so each analysis reads only the
    // bytes just given.
    SourceAnalysis analyseBytes(const ByteVector& bytes, const QString& name = "clip.avi") {
        return analyseAvi(write(name, bytes));
    }

    QTemporaryDir folder;
};

// The refusal text is compared exactly, trailing spaces included.
void expectNotValid(const SourceAnalysis& analysis, const char* what) {
    ASSERT_FALSE(analysis.accepted()) << what;
    EXPECT_EQ(analysis.refusal().box, SourceRefusal::Box::Error) << what;
    EXPECT_EQ(analysis.refusal().text.toStdString(), "It is not a valid AVI file!        ") << what;
}

void expectWarning(const SourceAnalysis& analysis, const char* text, const char* what) {
    ASSERT_FALSE(analysis.accepted()) << what;
    EXPECT_EQ(analysis.refusal().box, SourceRefusal::Box::Warning) << what;
    EXPECT_EQ(analysis.refusal().text.toStdString(), text) << what;
}

// 40,000 µs a frame gives 1,000,000 / 40,000 = 25 frames per second, and 1500 frames give 60 s.
// The movie is built empty, then the declared RIFF size is set to one hundred million.
TEST_F(SourceAnalysis_, ReadsEveryPropertyOfAOneMinuteClipWithMp3Audio) {
    const MainHeaderSpec main{40000, 1500, 640, 480};
    const AudioSpec mp3{0x55, 2, 44100, 16000};
    const ByteVector bytes =
        declared(aviFile({headerList(main, "XVID", {mp3})}, 0), hundredMillion);
    const auto analysis = analyseBytes(bytes, "film.avi");
    ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
    const SourceProperties& source = analysis.properties();
    EXPECT_EQ(source.path, folder.filePath("film.avi"));
    EXPECT_EQ(source.fileSize, bytes.size());
    EXPECT_EQ(source.width, 640u);
    EXPECT_EQ(source.height, 480u);
    EXPECT_EQ(source.frameRate, 25.0);
    EXPECT_EQ(source.totalFrames, 1500u);
    EXPECT_EQ(source.runningTime, 60);
    EXPECT_EQ(source.handlerCode, "XVID");
    EXPECT_EQ(source.codecName, "XviD");
    ASSERT_TRUE(source.hasFirstAudio());
    EXPECT_FALSE(source.hasSecondAudio());
    const AudioStreamProperties& audio = *source.firstAudio;
    EXPECT_EQ(audio.formatWord, "mp3");
    EXPECT_EQ(audio.formatTag, 0x55);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.channelText, "2 (stereo)");
    EXPECT_EQ(audio.sampleRate, 44100u);
    EXPECT_EQ(audio.averageBytesPerSecond, 16000u);
    EXPECT_FALSE(audio.averageFromIndex);
    EXPECT_DOUBLE_EQ(audio.sizeMB, 60.0 * 16000 / 1048576); // 0.9155
    // 16,000 bytes a second × 8 / 1000 = 128 kb/s.
    EXPECT_EQ(audio.bitrateText, "128 kb/s");
    // (100,000,000 / 60 - 16,000) / 1000 × 8 = 13,205.33, less 8.
    EXPECT_EQ(source.riffSize, hundredMillion);
    EXPECT_EQ(source.videoBitrate, 13197);
}

// The bitrate is the RIFF size over the rounded running time, / 1000 × 8. These files have no
// audio, so nothing is subtracted, unlike the 8 taken off in the cases with audio.
TEST_F(SourceAnalysis_, RoundsRunningTimeAndVideoBitrateHalvesToEven) {
    const struct {
        std::uint32_t microSecondsPerFrame;
        std::uint32_t frames;
        std::uint32_t riffSize;
        std::int64_t runningTime;
        std::int64_t videoBitrate;
    } cases[] = {
        // 2 frames per second: 5 frames are 2.5 s, 7 frames 3.5 s.
        {500000, 5, 4000, 2, 16},   // 4000 / 2 / 1000 × 8 = 16
        {500000, 7, 4000, 4, 8},    // 4000 / 4 / 1000 × 8 = 8
        {40000, 50, 2624, 2, 10},   // 10.496
        {40000, 50, 2626, 2, 11},   // 10.504
        {40000, 62, 4000, 2, 16},   // 2.48 s
        {41708, 1439, 6000, 60, 1}, // 23.976 frames per second, 60.0178 s; 0.8
    };
    for (const auto& c : cases) {
        const MainHeaderSpec main{c.microSecondsPerFrame, c.frames, 320, 240};
        const auto analysis =
            analyseBytes(declared(aviFile({headerList(main, "DX50", {})}, 0), c.riffSize));
        ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
        EXPECT_EQ(analysis.properties().runningTime, c.runningTime) << c.frames;
        EXPECT_EQ(analysis.properties().videoBitrate, c.videoBitrate) << c.riffSize;
    }
}

// 50 frames at 40,000 µs are 2 s. 2625 / 250 = 10.5 rounds down to 10, 2875 / 250 = 11.5 rounds up
// to 12, and 3125 / 250 = 12.5 rounds down to 12.
TEST_F(SourceAnalysis_, VideoBitrateHalvesGoToTheEvenNeighbour) {
    // Two seconds: the RIFF size / 250 is the bitrate before rounding.
    const struct {
        std::uint32_t riffSize;
        std::int64_t videoBitrate;
    } cases[] = {{2625, 10}, {2875, 12}, {3125, 12}};
    for (const auto& c : cases) {
        const auto analysis = analyseBytes(
            declared(aviFile({headerList({40000, 50, 320, 240}, "DX50", {})}, 0), c.riffSize));
        ASSERT_TRUE(analysis.accepted());
        EXPECT_EQ(analysis.properties().videoBitrate, c.videoBitrate) << c.riffSize;
    }
}

// The name lookup ignores case ("h264" maps like "H264"), while handlerCode keeps the code as
// written. An unmapped code such as "FMP4" gives "unknown".
TEST_F(SourceAnalysis_, MapsTheFirstStreamsHandlerWhateverItsCase) {
    const struct {
        const char* handler;
        const char* name;
    } cases[] = {{"XVID", "XviD"},
                 {"DIV3", "DivX;-) v3 Low"},
                 {"H264", "H264/AVC"},
                 {"h264", "H264/AVC"},
                 {"FMP4", "unknown"}};
    for (const auto& c : cases) {
        const auto analysis = analyseBytes(aviFile({headerList({}, c.handler, {})}, 4000));
        ASSERT_TRUE(analysis.accepted());
        EXPECT_EQ(analysis.properties().handlerCode, c.handler);
        EXPECT_EQ(analysis.properties().codecName.toStdString(), c.name);
    }
}

// Files laid out differently from the classic layout must give the same properties as the same
// clip in the classic layout.
TEST_F(SourceAnalysis_, ReadsTheSameClipTheSameWayWhateverTheChunksAroundTheHeaders) {
    const MainHeaderSpec main{41708, 2000, 720, 576, 3};
    const AudioSpec ac3{0x2000, 6, 48000, 56000};
    const AudioSpec mp3{0x55, 2, 44100, 24000};
    const Node video = videoStream("DIVX", main);
    const Node first = audioStream(ac3);
    const Node second = audioStream(mp3);
    const std::uint32_t riffSize = 3000000;

    // The classic layout: main header, then the video and both audio stream lists, with nothing
    // between them.
    const QString classicPath =
        write("classic.avi", aviFile({list("hdrl", {avih(main), video, first, second})}, riffSize));
    const auto classic = analyseAvi(classicPath);
    ASSERT_TRUE(classic.accepted()) << classic.refusal().detail.toStdString();

    // The reference reader agrees with the analysis on the classic layout.
    const auto fixed = readFixedLayout(classicPath);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->handler, classic.properties().handlerCode);
    EXPECT_EQ(fixed->riffSize, classic.properties().riffSize);
    ASSERT_TRUE(fixed->firstAudio && fixed->secondAudio);
    EXPECT_EQ(fixed->firstAudio->averageBytesPerSecond, 56000u);
    EXPECT_EQ(fixed->secondAudio->tag, 0x55);

    // Inserts a "strn" chunk between the stream header and the format. Odd name lengths make the
    // reader step over RIFF's pad byte to reach the next chunk.
    const auto withName = [](Node stream, std::size_t nameLength) {
        stream.children.insert(stream.children.begin() + 1,
                               leaf("strn", ByteVector(nameLength, 'a')));
        return stream;
    };
    // Appends a 4120-byte JUNK chunk and a 68-byte "vprp" after the format, so the reader must
    // skip chunks it does not use inside a stream list.
    const auto withTrailer = [](Node stream) {
        stream.children.push_back(junk(4120));
        stream.children.push_back(leaf("vprp", ByteVector(68, 0)));
        return stream;
    };
    // The second argument gives the main header a 64-byte size, longer than the default avih.
    Node longHeader = list("hdrl", {avih(main, 64), video, first, second});
    // An OpenDML list whose "dmlh" counts zero frames. A zero count leaves the main header's frame
    // count in force, so the properties stay those of the classic file.
    Node odml = list("odml", {leaf("dmlh", ByteVector(248, 0))});
    const struct {
        const char* layout;
        std::vector<Node> chunks;
    } layouts[] = {
        {"JUNK before the header list",
         {junk(100), list("hdrl", {avih(main), video, first, second})}},
        {"JUNK between the stream lists",
         {list("hdrl", {avih(main), junk(10), video, junk(4096), first, junk(2), second})}},
        {"an odd-sized name between stream header and format",
         {list("hdrl", {avih(main), withName(video, 5), withName(first, 7), withName(second, 1)})}},
        {"index space and property chunks after each format, as FFmpeg writes",
         {list("hdrl", {avih(main), withTrailer(video), withTrailer(first), withTrailer(second),
                        junk(260)}),
          list("INFO", {leaf("ISFT", ByteVector(14, 'x'))}), junk(1016)}},
        {"a longer main header", {longHeader}},
        {"an OpenDML header list after the streams",
         {list("hdrl", {avih(main), video, first, second, odml})}},
        {"the format before the stream header",
         {list("hdrl", {avih(main), list("strl", {video.children[1], video.children[0]}),
                        list("strl", {first.children[1], first.children[0]}), second})}},
    };
    // Each variant is built with the same RIFF size. It must match the classic properties in every
    // field but the path, since each variant is written under its own name.
    for (const auto& variant : layouts) {
        const auto analysis = analyseBytes(aviFile(variant.chunks, riffSize), "variant.avi");
        ASSERT_TRUE(analysis.accepted())
            << variant.layout << ": " << analysis.refusal().detail.toStdString();
        SourceProperties expected = classic.properties();
        expected.path = analysis.properties().path;
        EXPECT_EQ(analysis.properties(), expected) << variant.layout;
    }
}

// The video is the first "vids" stream and the audio the "auds" streams wherever a writer put
// them: a file reads the same whatever the order of its stream lists.
TEST_F(SourceAnalysis_, FindsTheVideoAndAudioStreamsWhereverTheyStand) {
    const AudioSpec mp3{0x55, 2, 44100, 16000};
    const AudioSpec ac3{0x2000, 6, 48000, 56000};
    const Node video = videoStream("XVID");
    // A text stream is neither "vids" nor "auds", so it must be skipped without being taken for
    // video or audio.
    const Node text = list("strl", {strh("txts", ""), leaf("strf", ByteVector(4, 0))});
    // Only the first "vids" stream is the video: a later one changes neither the codec name nor
    // the audio.
    const Node secondVideo = videoStream("DIV3");
    const struct {
        const char* streams;
        std::vector<Node> lists;
        std::vector<AudioSpec> audio; // the audio expected, in order
    } cases[] = {
        {"video only", {video}, {}},
        {"video, mp3", {video, audioStream(mp3)}, {mp3}},
        {"video, mp3, ac3", {video, audioStream(mp3), audioStream(ac3)}, {mp3, ac3}},
        {"video, mp3, ac3, text", {video, audioStream(mp3), audioStream(ac3), text}, {mp3, ac3}},
        {"mp3, video", {audioStream(mp3), video}, {mp3}},
        {"mp3, ac3, video", {audioStream(mp3), audioStream(ac3), video}, {mp3, ac3}},
        {"mp3, video, ac3", {audioStream(mp3), video, audioStream(ac3)}, {mp3, ac3}},
        {"ac3, video, mp3", {audioStream(ac3), video, audioStream(mp3)}, {ac3, mp3}},
        {"video, text, mp3", {video, text, audioStream(mp3)}, {mp3}},
        {"video, mp3, text, ac3", {video, audioStream(mp3), text, audioStream(ac3)}, {mp3, ac3}},
        {"text, mp3, video", {text, audioStream(mp3), video}, {mp3}},
        {"video, mp3, a second video", {video, audioStream(mp3), secondVideo}, {mp3}},
    };
    const MainHeaderSpec main{};
    for (const auto& c : cases) {
        std::vector<Node> children{avih(main)};
        children.insert(children.end(), c.lists.begin(), c.lists.end());
        const auto analysis =
            analyseBytes(declared(aviFile({list("hdrl", children)}, 0), hundredMillion));
        ASSERT_TRUE(analysis.accepted())
            << c.streams << ": " << analysis.refusal().detail.toStdString();
        // The same streams in the usual order: video first, then the audio.
        const auto usual = analyseBytes(
            declared(aviFile({headerList(main, "XVID", c.audio)}, 0), hundredMillion), "usual.avi");
        ASSERT_TRUE(usual.accepted()) << c.streams;
        // Only the file's own size differs: the stream lists around the video take room.
        SourceProperties expected = usual.properties();
        expected.path = analysis.properties().path;
        expected.fileSize = analysis.properties().fileSize;
        EXPECT_EQ(analysis.properties(), expected) << c.streams;
        EXPECT_EQ(analysis.properties().codecName, "XviD") << c.streams;
        EXPECT_EQ(analysis.properties().hasFirstAudio(), c.audio.size() >= 1) << c.streams;
        EXPECT_EQ(analysis.properties().hasSecondAudio(), c.audio.size() >= 2) << c.streams;
        // Here 16,000 + 56,000 = 72,000 bytes a second come off. 100,000,000 / 60 − 72,000 =
        // 1,594,666.67, then / 1000 × 8 = 12,757.33, which rounds to 12,757, minus 8 gives 12,749.
        if (c.audio.size() == 2) {
            // Both streams' rates come off the video's share.
            EXPECT_EQ(analysis.properties().videoBitrate,
                      Round((hundredMillion / 60.0 - 72000) / 1000 * 8) - 8)
                << c.streams;
        }
    }
    // The first and second audio keep the file's order.
    const auto reversed = analyseBytes(declared(
        aviFile({list("hdrl", {avih(main), audioStream(ac3), video, audioStream(mp3)})}, 0),
        hundredMillion));
    ASSERT_TRUE(reversed.accepted());
    EXPECT_EQ(reversed.properties().firstAudio->formatWord, "ac3");
    EXPECT_EQ(reversed.properties().secondAudio->formatWord, "mp3");
}

// The third-audio cases expect the stream-count warning even when the third stream's format is
// itself unsupported. An unsupported format in either of the first two streams gives the format
// warning.
TEST_F(SourceAnalysis_, RefusesAThirdAudioStreamAndUnsupportedFormatsWithWarnings) {
    const AudioSpec mp3{0x55, 2, 44100, 16000};
    const AudioSpec wma{0x0161, 2, 44100, 16000};
    const struct {
        const char* streams;
        std::vector<AudioSpec> audio;
        const char* text;
    } cases[] = {
        {"three audio streams",
         {mp3, mp3, mp3},
         "Files with more than two audio streams are not supported."},
        {"WMA as the first audio", {wma, mp3}, "This file contains unsupported audio format!"},
        {"WMA as the second audio", {mp3, wma}, "This file contains unsupported audio format!"},
        {"WMA as the third audio",
         {mp3, mp3, wma},
         "Files with more than two audio streams are not supported."},
    };
    for (const auto& c : cases) {
        const auto analysis =
            analyseBytes(declared(aviFile({headerList({}, "XVID", c.audio)}, 0), hundredMillion));
        expectWarning(analysis, c.text, c.streams);
    }
    // Three audio streams split around the video still count as three.
    const auto audioAround =
        analyseBytes(declared(aviFile({list("hdrl", {avih({}), audioStream(mp3), audioStream(mp3),
                                                     videoStream("XVID"), audioStream(mp3)})},
                                      0),
                              hundredMillion));
    expectWarning(audioAround, "Files with more than two audio streams are not supported.",
                  "three audio streams around the video");
}

TEST_F(SourceAnalysis_, ReadsTheExtensibleFormatByItsSubFormat) {
    // The spec's own tag is 0. The format word and tag are expected to come from the sub-format
    // passed to extensibleAudioFormat.
    const AudioSpec six{0, 6, 48000, 56000};
    const auto stream = [](Node format) { return list("strl", {strh("auds", ""), format}); };
    // Altering the chunk's last byte must be enough to make the sub-format unrecognised, although
    // the tag given is AC3's.
    Node strangeGuid = extensibleAudioFormat(six, 0x2000);
    strangeGuid.data.back() = 0x72;
    Node cutShort = extensibleAudioFormat(six, 0x2000);
    // Cutting the format to 30 bytes leaves no room for the sub-format, so the stream is refused
    // as unsupported.
    cutShort.data.resize(30);
    const struct {
        const char* format;
        Node chunk;
        const char* word; // nullptr: refused as unsupported
        std::uint16_t tag;
    } cases[] = {
        {"AC3 5.1", extensibleAudioFormat(six, 0x2000), "ac3", 0x2000},
        {"DTS", extensibleAudioFormat(six, 0x2001), "dts", 0x2001},
        {"PCM", extensibleAudioFormat(six, 0x0001), "wav", 0x0001},
        {"an unknown sub-format", extensibleAudioFormat(six, 0x1234), nullptr, 0},
        {"a sub-format outside the tag family", strangeGuid, nullptr, 0},
        {"too short for a sub-format", cutShort, nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto analysis = analyseBytes(
            aviFile({list("hdrl", {avih({}), videoStream("XVID"), stream(c.chunk)})}, 4000));
        // A null word marks a case that must be refused with the unsupported-format warning.
        if (!c.word) {
            expectWarning(analysis, "This file contains unsupported audio format!", c.format);
            continue;
        }
        ASSERT_TRUE(analysis.accepted()) << c.format;
        EXPECT_EQ(analysis.properties().firstAudio->formatWord, c.word) << c.format;
        EXPECT_EQ(analysis.properties().firstAudio->formatTag, c.tag) << c.format;
        // Six channels are shown as "5.1 (surround)" whatever the sub-format.
        EXPECT_EQ(analysis.properties().firstAudio->channelText, "5.1 (surround)");
    }
}

// An audio stream whose header gives no average rate, as FFmpeg writes VBR MP3: 1152 samples a
// frame at 44,100 Hz, `frames` frames of `frameBytes` each.
struct VbrStream {
    // With 3000 frames of 480 bytes, seconds is 3000 × 1152 / 44,100 ≈ 78.37 and bytes is
    // 1,440,000.
    std::uint32_t frames = 0;
    std::uint32_t frameBytes = 0;

    double seconds() const { return frames * 1152.0 / 44100; }
    std::uint64_t bytes() const { return std::uint64_t{frames} * frameBytes; }
    // The stream header carries the frame count and the format declares a zero average rate, so
    // only an index can give the rate. The extra chunks follow the format, as the OpenDML test's
    // super index does.
    Node list(std::vector<Node> extra = {}) const {
        AudioSpec fields{0x55, 2, 44100, 0};
        std::vector<Node> children{strh("auds", "", 1152, 44100, frames), audioFormat(fields)};
        children.insert(children.end(), extra.begin(), extra.end());
        return ombrel::test::list("strl", children);
    }
};

// A legacy index of `frames` audio chunks and as many video chunks, or `videoFrames` of them.
Node legacyIndex(std::uint32_t frames, std::uint32_t frameBytes, const char* audioId,
                 std::optional<std::uint32_t> videoFrames = {}) {
    ByteVector entries;
    for (std::uint32_t i = 0; i < std::max(frames, videoFrames.value_or(frames)); ++i) {
        // Without videoFrames the video gets as many entries as the audio. With it, the video can
        // have more entries or none.
        if (i < videoFrames.value_or(frames)) {
            putCode(entries, "00dc");
            put32(entries, 0x10);
            put32(entries, 4 + i * 100);
            put32(entries, 5000); // video: must not count
        }
        // Past the audio count only video entries are written.
        if (i >= frames) {
            continue;
        }
        // "01wb" names stream 1, the audio after the video at stream 0. Audio entries under any
        // other code are not expected to count.
        putCode(entries, audioId);
        put32(entries, 0x10);
        put32(entries, 4 + i * 100 + 50);
        put32(entries, frameBytes);
    }
    return leaf("idx1", entries);
}

TEST_F(SourceAnalysis_, MeasuresAZeroAverageRateFromTheLegacyIndex) {
    const VbrStream vbr{3000, 480};                   // 78.4 s
    const MainHeaderSpec main{40000, 1960, 320, 240}; // 78.4 s of video
    const auto analysis =
        analyseBytes(aviFile({list("hdrl", {avih(main), videoStream("XVID", main), vbr.list()})},
                             4000, {legacyIndex(vbr.frames, vbr.frameBytes, "01wb")}));
    ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
    const AudioStreamProperties& audio = *analysis.properties().firstAudio;
    EXPECT_TRUE(audio.averageFromIndex);
    EXPECT_EQ(audio.averageBytesPerSecond, Round(vbr.bytes() / vbr.seconds())); // 18,375
    EXPECT_EQ(audio.bitrateText, "144 kb/s");
    // The size uses the clip's running time, 1960 frames / 25 = 78.4 s rounded to 78, not the
    // audio's own length.
    EXPECT_DOUBLE_EQ(audio.sizeMB, 78.0 * audio.averageBytesPerSecond / 1048576);
}

TEST_F(SourceAnalysis_, MeasuresAZeroAverageRateFromTheOpenDmlIndexBeforeTheLegacyOne) {
    const VbrStream vbr{1000, 418};
    const MainHeaderSpec main{40000, 653, 320, 240};
    // The standard index chunks sit in the movie data; the super index in the stream list points
    // at them by file offset, so the file is built twice: once to learn the offsets.
    const auto standardIndex = [](std::uint32_t entries, std::uint32_t frameBytes) {
        ByteVector data;
        put16(data, 2);
        data.push_back(0);
        data.push_back(1); // index of chunks
        put32(data, entries);
        putCode(data, "01wb");
        put64(data, 0);
        put32(data, 0);
        for (std::uint32_t i = 0; i < entries; ++i) {
            put32(data, 8 + i * frameBytes);
            put32(data, frameBytes | 0x80000000u); // not a key frame: the flag is no size
        }
        return leaf("ix01", data);
    };
    // Builds a super index: 4 longs per entry, type 0 and the entry count. The header is padded to
    // 24 bytes, then each entry holds a 64-bit offset, a size and a duration.
    const auto superIndex = [](std::vector<std::pair<std::uint64_t, std::uint32_t>> chunks) {
        ByteVector data;
        put16(data, 4);
        data.push_back(0);
        data.push_back(0); // index of indexes
        put32(data, static_cast<std::uint32_t>(chunks.size()));
        putCode(data, "01wb");
        data.resize(24, 0);
        for (const auto& [offset, size] : chunks) {
            put64(data, offset);
            put32(data, size);
            put32(data, 0);
        }
        data.resize(24 + 16 * 4, 0); // room for four entries, as writers reserve
        return leaf("indx", data);
    };
    // 600 + 400 entries of 418 bytes match the stream's 1000 frames. That is 418,000 bytes over
    // 1000 × 1152 / 44,100 ≈ 26.12 s, about 16,002 bytes a second.
    const Node first = standardIndex(600, 418);
    const Node second = standardIndex(400, 418);
    // The legacy index lists only 10 audio chunks against 653 video ones. Read alone it would give
    // about 160 bytes a second, so the result shows which index was used.
    const auto build = [&](std::uint64_t firstAt, std::uint64_t secondAt) {
        return aviFile({list("hdrl", {avih(main), videoStream("XVID", main),
                                      vbr.list({superIndex({{firstAt, 0}, {secondAt, 0}})})})},
                       100000, {first, second, legacyIndex(10, 418, "01wb", 653)});
    };
    // The offsets are written as fixed-width fields, so building with zeros gives the same layout
    // as the final build, and the offsets found here stay right.
    ByteVector bytes = build(0, 0);
    // The two index chunks come right after the movie list, before the legacy index.
    const std::size_t legacySize = legacyIndex(10, 418, "01wb", 653).bytes().size();
    // Counting back from the end: the legacy index is last, the second standard index just before
    // it and the first before that.
    const std::uint64_t secondAt = bytes.size() - legacySize - second.bytes().size();
    const std::uint64_t firstAt = secondAt - first.bytes().size();
    bytes = build(firstAt, secondAt);
    // Confirms the computed offset lands on the first standard index before the analysis relies on
    // it.
    ASSERT_EQ(std::string(bytes.begin() + firstAt, bytes.begin() + firstAt + 4), "ix01");

    const auto analysis = analyseBytes(bytes);
    ASSERT_TRUE(analysis.accepted()) << analysis.refusal().detail.toStdString();
    const AudioStreamProperties& audio = *analysis.properties().firstAudio;
    EXPECT_TRUE(audio.averageFromIndex);
    EXPECT_EQ(audio.averageBytesPerSecond, Round(vbr.bytes() / vbr.seconds()));

    // An index that points back at itself is not followed; the legacy index is used instead.
    const auto looping = analyseBytes(build(firstAt, firstAt));
    ASSERT_TRUE(looping.accepted());
    // The legacy index gives 10 × 418 / 26.12 ≈ 160 bytes a second.
    EXPECT_EQ(looping.properties().firstAudio->averageBytesPerSecond,
              Round(10 * 418 / vbr.seconds()));
}

// The frame count a job encodes: an OpenDML file counts the frames of every RIFF chunk in its
// extended header, and a header that claims more frames than the file's index lists is taken at
// the index's word.
TEST_F(SourceAnalysis_, CountsTheFramesTheFileHolds) {
    // The dmlh data starts with the frame count and is padded to `size` bytes. With a size of 2
    // the count itself is cut short.
    const auto extendedHeader = [](std::uint32_t frames, std::size_t size = 248) {
        ByteVector data;
        put32(data, frames);
        data.resize(size, 0);
        return list("odml", {leaf("dmlh", data)});
    };
    // An index of `frames` video entries and no audio entry.
    const auto videoIndex = [](std::uint32_t frames) { return legacyIndex(0, 0, "01wb", frames); };
    // The main header claims `claimed` frames. `extra` goes into the header list after the video
    // stream, `after` after the movie, and the RIFF size is one hundred million.
    const auto file = [](std::uint32_t claimed, std::vector<Node> extra, std::vector<Node> after) {
        const MainHeaderSpec main{40000, claimed, 640, 480};
        std::vector<Node> children{avih(main), videoStream("XVID", main)};
        children.insert(children.end(), extra.begin(), extra.end());
        return declared(aviFile({list("hdrl", children)}, 0, after), hundredMillion);
    };
    const struct {
        const char* file;
        ByteVector bytes;
        std::uint32_t frames;
    } cases[] = {
        {"the main header alone", file(1500, {}, {}), 1500},
        {"an index listing every frame", file(1500, {}, {videoIndex(1500)}), 1500},
        {"an index listing more frames than the header", file(1500, {}, {videoIndex(1600)}), 1500},
        {"an extended header", file(1500, {extendedHeader(4500)}, {}), 4500},
        {"an extended header of no frame", file(1500, {extendedHeader(0)}, {}), 1500},
        {"an extended header too short to count", file(1500, {extendedHeader(4500, 2)}, {}), 1500},
        {"a header claiming more than the index lists", file(90000, {}, {videoIndex(1500)}), 1500},
        {"a header claiming 4 billion frames", file(0xFFFFFFFFu, {}, {videoIndex(1500)}), 1500},
        {"an extended header claiming more than the index lists",
         file(1500, {extendedHeader(900000)}, {videoIndex(3000)}), 3000},
    };
    for (const auto& c : cases) {
        const auto analysis = analyseBytes(c.bytes);
        ASSERT_TRUE(analysis.accepted())
            << c.file << ": " << analysis.refusal().detail.toStdString();
        EXPECT_EQ(analysis.properties().totalFrames, c.frames) << c.file;
        // No audio here, so nothing is subtracted. For 1500 frames: 60 s, 100,000,000 / 60 / 1000
        // × 8 = 13,333.33, which rounds to 13,333.
        EXPECT_EQ(analysis.properties().runningTime, Round(c.frames / 25.0)) << c.file;
        EXPECT_EQ(analysis.properties().videoBitrate,
                  Round(hundredMillion / double(Round(c.frames / 25.0)) / 1000 * 8))
            << c.file;
    }
}

// A stream the file's index lists no chunk of holds nothing, whatever its headers declare: an
// empty audio stream shows no size and no bitrate, and a video without a frame cannot be
// encoded at all.
TEST_F(SourceAnalysis_, TakesAStreamTheIndexListsNothingOfAsEmpty) {
    const MainHeaderSpec main{40000, 1500, 640, 480};
    const AudioSpec mp3{0x55, 2, 44100, 16000};
    const Node headers = headerList(main, "XVID", {mp3});

    // This index lists 1500 video chunks and no audio chunk, so the audio stream is taken as empty
    // although its format declares 16,000 bytes a second.
    const auto emptyAudio = analyseBytes(
        declared(aviFile({headers}, 0, {legacyIndex(0, 0, "01wb", 1500)}), hundredMillion));
    ASSERT_TRUE(emptyAudio.accepted()) << emptyAudio.refusal().detail.toStdString();
    const AudioStreamProperties& audio = *emptyAudio.properties().firstAudio;
    EXPECT_EQ(audio.formatWord, "mp3");
    EXPECT_EQ(audio.averageBytesPerSecond, 0u);
    EXPECT_TRUE(audio.averageFromIndex);
    EXPECT_EQ(audio.bitrateText, "0 kb/s");
    EXPECT_EQ(audio.sizeMB, 0.0);
    EXPECT_EQ(emptyAudio.properties().totalFrames, 1500u);
    // 13,333.33 rounds to 13,333, and the 8 still comes off, giving 13,325, even though the
    // audio's rate is zero.
    EXPECT_EQ(emptyAudio.properties().videoBitrate, Round(hundredMillion / 60.0 / 1000 * 8) - 8);

    // The same stream with its data listed keeps the rate its format declares.
    const auto withData = analyseBytes(
        declared(aviFile({headers}, 0, {legacyIndex(2000, 480, "01wb", 1500)}), hundredMillion));
    ASSERT_TRUE(withData.accepted());
    EXPECT_EQ(withData.properties().firstAudio->averageBytesPerSecond, 16000u);
    EXPECT_FALSE(withData.properties().firstAudio->averageFromIndex);

    // An index listing audio but no video chunk leaves the video with no frame, which is refused
    // as not valid.
    expectNotValid(analyseBytes(declared(aviFile({headers}, 0, {legacyIndex(2000, 480, "01wb", 0)}),
                                         hundredMillion)),
                   "an index that lists no frame of the video");
}

TEST_F(SourceAnalysis_, KeepsAZeroAverageRateWhenNoIndexGivesOne) {
    const VbrStream vbr{3000, 480};
    const MainHeaderSpec main{40000, 1960, 320, 240};
    const Node headers = list("hdrl", {avih(main), videoStream("XVID", main), vbr.list()});
    const ByteVector noIndex = aviFile({headers}, 4000);
    ByteVector brokenIndex = aviFile({headers}, 4000, {legacyIndex(10, 480, "01wb")});
    // The index holds 10 audio and 10 video entries, 10 × 32 bytes, and sits last in the file, so
    // its size field starts 4 bytes before them. Setting it to 0xFFFFFFF0 makes idx1 claim to run
    // past the end.
    set32(brokenIndex, brokenIndex.size() - 10 * 32 - 4, 0xFFFFFFF0u); // idx1 past the end
    for (const auto& [what, bytes] :
         {std::pair{"no index", noIndex}, {"a broken index", brokenIndex}}) {
        const auto analysis = analyseBytes(bytes);
        ASSERT_TRUE(analysis.accepted()) << what;
        EXPECT_FALSE(analysis.properties().firstAudio->averageFromIndex) << what;
        EXPECT_EQ(analysis.properties().firstAudio->averageBytesPerSecond, 0u) << what;
        EXPECT_EQ(analysis.properties().firstAudio->bitrateText, "0 kb/s") << what;
    }
}

TEST_F(SourceAnalysis_, RefusesDamagedFilesWithTheErrorBox) {
    const MainHeaderSpec main{};
    const AudioSpec mp3{};
    // Bytes 8 to 11 hold the RIFF form after the size field.
    const auto withRiff = [](ByteVector bytes, const char* form) {
        bytes[8] = form[0], bytes[9] = form[1], bytes[10] = form[2], bytes[11] = form[3];
        return bytes;
    };
    const ByteVector valid = aviFile({headerList(main, "XVID", {mp3})}, 100000);
    // A 32-byte main header is too short for its fields. Each declaredSize that follows makes a
    // list claim a size other than its children's.
    Node tinyMain = avih(main, 32);
    Node emptyStreamList = list("strl", {});
    emptyStreamList.declaredSize = 0;
    Node oversizedStreamList = videoStream("XVID");
    oversizedStreamList.declaredSize = 100000;
    Node hugeStreamList = videoStream("XVID");
    hugeStreamList.declaredSize = 0xFFFFFFFF;
    Node oversizedHeaderList = headerList(main, "XVID", {});
    oversizedHeaderList.declaredSize = 200000;
    Node shortFormat = audioStream(mp3);
    // children[1] is the stream's format chunk, cut here to 10 bytes.
    shortFormat.children[1].data.resize(10);
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(20240601);
    ByteVector noise(4096);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Sixteen bytes: "RIFF" claiming 100 bytes, the "AVI " form, then "LIST" with no size or
    // content after it.
    ByteVector shortWithForm{'R', 'I', 'F', 'F', 100, 0,   0,   0,
                             'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'};
    const struct {
        const char* file;
        ByteVector bytes;
    } cases[] = {
        {"empty", {}},
        {"random bytes", noise},
        {"\"AVI \" but shorter than its headers", shortWithForm},
        {"a RIFF form other than AVI", withRiff(valid, "WAVE")},
        {"not RIFF at all",
         [&] {
             // A copy of the valid file with its first byte changed, so it no longer starts with
             // "RIFF".
             auto b = valid;
             b[0] = 'X';
             return b;
         }()},
        {"a header list larger than the file", aviFile({oversizedHeaderList}, 0)},
        {"a main header too short for its fields",
         aviFile({list("hdrl", {tinyMain, videoStream("XVID")})}, 4000)},
        {"no main header", aviFile({list("hdrl", {videoStream("XVID")})}, 4000)},
        {"no stream", aviFile({list("hdrl", {avih(main)})}, 4000)},
        {"audio streams but no video",
         aviFile({list("hdrl", {avih(main), audioStream(mp3), audioStream(mp3)})}, 4000)},
        {"zero microseconds per frame",
         aviFile({headerList({0, 1500, 640, 480}, "XVID", {})}, 4000)},
        {"zero frames", aviFile({headerList({40000, 0, 640, 480}, "XVID", {})}, 4000)},
        {"a running time under half a second",
         aviFile({headerList({40000, 12, 640, 480}, "XVID", {})}, 4000)},
        {"a stream list of size zero",
         aviFile({list("hdrl", {avih(main), emptyStreamList})}, 4000)},
        {"a stream list larger than its parent",
         aviFile({list("hdrl", {avih(main), oversizedStreamList})}, 400000)},
        {"a stream list of 4 GB", aviFile({list("hdrl", {avih(main), hugeStreamList})}, 4000)},
        {"a stream list without header",
         aviFile({list("hdrl", {avih(main), list("strl", {junk(8)})})}, 4000)},
        {"an audio format too short",
         aviFile({list("hdrl", {avih(main), videoStream("XVID"), shortFormat})}, 4000)},
        {"an audio stream without format",
         aviFile(
             {list("hdrl", {avih(main), videoStream("XVID"), list("strl", {strh("auds", "")})})},
             4000)},
        {"no header list before the movie", aviFile({}, 4000)},
    };
    // Each case must be refused with the error box and the not-valid text.
    for (const auto& c : cases) {
        expectNotValid(analyseBytes(c.bytes), c.file);
    }
}

// Every prefix of a valid file is analysed from memory. Prefixes ending before the movie list must
// be refused with the error box. From the movie list up to 64 bytes past it, the result must equal
// the whole file's in every field but fileSize.
TEST_F(SourceAnalysis_, RefusesEveryCutThroughTheHeadersAndReadsEveryCutAfterThem) {
    const ByteVector whole =
        aviFile({headerList({}, "XVID", {{}, {0x2000, 6, 48000, 56000}})}, 8000);
    const MemoryByteSource complete(whole);
    const auto reference = analyseAvi(complete, "cut.avi");
    ASSERT_TRUE(reference.accepted());
    // The header list ends where the movie list starts.
    std::size_t moviAt = 0;
    // The scan starts after the 12-byte RIFF header and stops while 12 bytes remain for "LIST",
    // its size and "movi".
    for (std::size_t i = 12; i + 12 <= whole.size(); ++i) {
        if (std::equal(whole.begin() + i, whole.begin() + i + 4, "LIST") &&
            std::equal(whole.begin() + i + 8, whole.begin() + i + 12, "movi")) {
            moviAt = i;
            break;
        }
    }
    ASSERT_GT(moviAt, 0u);
    for (std::size_t length = 0; length <= moviAt + 64; ++length) {
        // first(length) is a view onto the whole file's bytes, so each prefix needs no copy.
        const MemoryByteSource cut{std::span<const std::uint8_t>(whole).first(length)};
        const auto analysis = analyseAvi(cut, "cut.avi");
        if (length < moviAt) {
            ASSERT_FALSE(analysis.accepted()) << length;
            EXPECT_EQ(analysis.refusal().box, SourceRefusal::Box::Error) << length;
        } else {
            ASSERT_TRUE(analysis.accepted()) << length;
            SourceProperties expected = reference.properties();
            expected.fileSize = length;
            EXPECT_EQ(analysis.properties(), expected) << length;
        }
    }
}

TEST_F(SourceAnalysis_, RefusesPathsThatAreNotReadableFiles) {
    const QString pipe = folder.filePath("pipe.avi");
    // A read-only blocking open of a FIFO waits for a writer, so this case also checks that the
    // analysis returns instead of waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.avi"));
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a missing file", folder.filePath("missing.avi")},
        {"an empty path", QString()},
        {"a folder", folder.filePath("folder.avi")},
        {"a pipe nobody writes to", pipe},
    };
    for (const auto& c : cases) {
        expectNotValid(analyseAvi(c.path), c.what);
    }
}

// Sparse files of more than 4 GB: the size is 64 bits, and the reads at the far end stay in
// range. OpenDML splits such files into RIFF chunks of about 1 GB that the bitrate counts.
TEST_F(SourceAnalysis_, ReadsFilesBeyondFourGigabytes) {
    // 90,000 frames × 40,000 µs are 3600 s.
    const MainHeaderSpec main{40000, 90000, 720, 576}; // one hour
    const AudioSpec ac3{0x2000, 6, 48000, 56000};
    const std::uint64_t gigabyte = 1u << 30;
    // 4.5 × 2^30 = 4,831,838,208 bytes, beyond what a 32-bit size can hold.
    const std::uint64_t fileSize = 4 * gigabyte + gigabyte / 2;

    const QString plainPath = folder.filePath("plain.avi");
    // Only the headers are written, claiming a RIFF size of 0xFFFFFFF0. The resize then extends
    // the file without writing data, leaving holes.
    ASSERT_TRUE(writeFile(plainPath, aviHeaders({headerList(main, "XVID", {ac3})}, 0xFFFFFFF0u)));
    ASSERT_TRUE(QFile::resize(plainPath, qint64(fileSize)));

    // OpenDML: a first RIFF chunk and three extension chunks of 1 GB, a last one of 0.5 GB.
    const QString openDmlPath = folder.filePath("opendml.avi");
    // With its 8-byte header, the first RIFF chunk spans exactly 1 GB.
    const std::uint32_t segment = static_cast<std::uint32_t>(gigabyte) - 8;
    ASSERT_TRUE(writeFile(openDmlPath, aviHeaders({headerList(main, "XVID", {ac3})}, segment)));
    {
        QFile file(openDmlPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Extension chunks start at 1, 2, 3 and 4 GB. Each RIFF size is its span minus 8, and the
        // movie list's size is 12 less, since "AVIX" and the list's own header come first.
        for (std::uint64_t at = gigabyte; at < fileSize; at += gigabyte) {
            const std::uint32_t size =
                static_cast<std::uint32_t>(std::min(gigabyte, fileSize - at) - 8);
            ByteVector header;
            putCode(header, "RIFF");
            put32(header, size);
            putCode(header, "AVIX");
            putCode(header, "LIST");
            put32(header, size - 12);
            putCode(header, "movi");
            ASSERT_TRUE(file.seek(qint64(at)));
            // The header is six 4-byte fields, 24 bytes.
            ASSERT_EQ(file.write(reinterpret_cast<const char*>(header.data()), 24), 24);
        }
        // The last header ends just past 4 GB, so the file is extended again to its full 4.5 GB.
        ASSERT_TRUE(file.resize(qint64(fileSize)));
    }

    const struct {
        const char* file;
        QString path;
        std::uint64_t riffSize;
    } cases[] = {
        {"one RIFF chunk", plainPath, 0xFFFFFFF0u},
        {"OpenDML", openDmlPath, fileSize - 8},
    };
    for (const auto& c : cases) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &status), 0);
        // st_blocks counts 512-byte blocks. Under 1 MB allocated shows the holes were not written
        // out.
        EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the file should be sparse";
        const auto analysis = analyseAvi(c.path);
        ASSERT_TRUE(analysis.accepted())
            << c.file << ": " << analysis.refusal().detail.toStdString();
        EXPECT_EQ(analysis.properties().fileSize, fileSize) << c.file;
        EXPECT_EQ(analysis.properties().riffSize, c.riffSize) << c.file;
        // One chunk: 4,294,967,280 / 3600 − 56,000 = 1,137,046.47, then / 1000 × 8 = 9096.37,
        // giving 9096 − 8 = 9088. OpenDML: 4,831,838,200 / 3600 − 56,000 = 1,286,177.28, giving
        // 10,289 − 8 = 10,281.
        EXPECT_EQ(analysis.properties().videoBitrate,
                  Round((c.riffSize / 3600.0 - 56000) / 1000 * 8) - 8)
            << c.file;
    }
}

} // namespace
} // namespace ombrel
