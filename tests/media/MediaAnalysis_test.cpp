#include "media/AnySourceAnalysis.h"
#include "media/FrameCount.h"
#include "media/MediaClips.h"
#include "source/AudioFormats.h"
#include "source/TrackChoice.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace ombrel {
namespace {

using namespace ombrel::test;

constexpr int clipSeconds = 2;
constexpr int clipFrames = clipSeconds * 25;

// One generated clip and what the analysis must read from it.
struct ClipCase {
    const char* file;
    QStringList encoders;
    QStringList arguments; // "{srt}" and "{ass}" stand for subtitle files
    // When not empty, the clip is made in two runs: encoded, then copied with these options
    // (FFmpeg 5.1 writes a display matrix only when it copies a stream).
    QStringList copyOptions;

    QString container;
    const char* codecId;
    const char* codecName;
    int storedWidth;
    int storedHeight;
    int displayWidth;
    int displayHeight;
    int rotation;
    int bitDepth;
    std::size_t audioTracks;
    std::vector<SubtitleKind> subtitles;
    bool variableRate;
    bool framesExact; // the container stores the count
};

void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << c.file;
}

QStringList picture(const QString& size = QStringLiteral("320x240")) {
    return testPicture(clipSeconds, size);
}

QStringList tone(int sampleRate = 48000, int frequency = 440) {
    return sineTone(clipSeconds, sampleRate, frequency);
}

const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast"};

// One row a clip.
// clang-format off
const std::vector<ClipCase>& clipCases() {
    const QString mp4 = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    const QString matroska = QStringLiteral("matroska,webm");
    static const std::vector<ClipCase> cases{
        // file, encoders, arguments, copied with
        // container, codec id, codec name, stored, shown, rotation, bit depth, audio tracks,
        // subtitle kinds, variable rate, frames stored
        {"h264 aac.mkv", {"libx264", "aac"}, picture() + tone() + h264 + QStringList{"-c:a", "aac"}, {},
         matroska, "h264", "H.264", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        // FFmpeg 5.1 writes the legacy tag "rotate=90" as a matrix that its own players turn
        // counter-clockwise: a quarter turn clockwise is the tag 270.
        {"rotated 90.mp4", {"libx264"}, picture() + h264, {"-metadata:s:v", "rotate=270"},
         mp4, "h264", "H.264", 320, 240, 240, 320, 90, 8, 0, {}, false, true},
        {"rotated 270.mp4", {"libx264"}, picture() + h264, {"-metadata:s:v", "rotate=90"},
         mp4, "h264", "H.264", 320, 240, 240, 320, 270, 8, 0, {}, false, true},
        {"upside down.mov", {"libx264"}, picture() + h264, {"-metadata:s:v", "rotate=180"},
         mp4, "h264", "H.264", 320, 240, 320, 240, 180, 8, 0, {}, false, true},
        {"hevc 10 bit.mkv", {"libx265", "libopus", "ass", "srt"},
         picture() + tone() + tone(48000, 880) +
             QStringList{"-i", "{ass}", "-i", "{srt}", "-map", "0", "-map", "1", "-map", "2", "-map", "3",
                         "-map", "4", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                         "log-level=error", "-pix_fmt", "yuv420p10le", "-c:a", "libopus", "-b:a", "64k",
                         "-c:s:0", "ass", "-c:s:1", "srt", "-metadata:s:a:0", "language=eng",
                         "-metadata:s:a:1", "language=deu", "-metadata:s:a:1", "title=Kommentar",
                         "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=Signs",
                         "-metadata:s:s:1", "language=fra"}, {},
         matroska, "hevc", "HEVC", 320, 240, 320, 240, 0, 10, 2, {SubtitleKind::Text, SubtitleKind::Text},
         false, false},
        {"vp9 opus.webm", {"libvpx-vp9", "libopus"},
         picture() + tone() + QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                                          "-b:v", "200k", "-c:a", "libopus"}, {},
         matroska, "vp9", "VP9", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        {"mpeg2 ac3 5.1.ts", {"mpeg2video", "ac3"},
         picture() + tone() + QStringList{"-c:v", "mpeg2video", "-c:a", "ac3", "-ac", "6",
                                          "-output_ts_offset", "10"}, {},
         "mpegts", "mpeg2video", "MPEG-2", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        {"anamorphic.vob", {"mpeg2video", "ac3"},
         picture("720x576") + tone() + QStringList{"-c:v", "mpeg2video", "-aspect", "16:9", "-c:a", "ac3",
                                                   "-f", "vob"}, {},
         "mpeg", "mpeg2video", "MPEG-2", 720, 576, 1024, 576, 0, 8, 1, {}, false, false},
        {"jittered.mp4", {"mpeg4"},
         picture() + QStringList{"-vf", "settb=1/1000,setpts=N*40+floor(random(0)*15)", "-fps_mode",
                                 "passthrough", "-enc_time_base", "1:1000", "-c:v", "mpeg4"}, {},
         mp4, "mpeg4", "MPEG-4", 320, 240, 320, 240, 0, 8, 0, {}, true, true},
        {"spark.flv", {"flv", "libmp3lame"},
         picture() + tone(44100) + QStringList{"-c:v", "flv", "-c:a", "libmp3lame"}, {},
         "flv", "flv1", "Sorenson Spark", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        {"four audio.mkv", {"libx264", "aac"},
         picture() + tone(48000, 300) + tone(48000, 400) + tone(48000, 500) + tone(48000, 600) + h264 +
             QStringList{"-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map", "4", "-c:a", "aac",
                         "-disposition:a:0", "0", "-disposition:a:1", "0", "-disposition:a:2",
                         "default", "-disposition:a:3", "0"}, {},
         matroska, "h264", "H.264", 320, 240, 320, 240, 0, 8, 4, {}, false, false},
        {"prores pcm.mov", {"prores_ks", "pcm_s16le"},
         picture() + tone() + QStringList{"-c:v", "prores_ks", "-pix_fmt", "yuv422p10le", "-c:a",
                                          "pcm_s16le"}, {},
         mp4, "prores", "ProRes", 320, 240, 320, 240, 0, 10, 1, {}, false, true},
        {"windows media.wmv", {"wmv2", "wmav2"},
         picture() + tone(44100) + QStringList{"-c:v", "wmv2", "-c:a", "wmav2"}, {},
         "asf", "wmv2", "WMV 8", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        {"fragmented.mp4", {"libx264", "aac"},
         picture() + tone() + h264 + QStringList{"-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"}, {},
         mp4, "h264", "H.264", 320, 240, 320, 240, 0, 8, 1, {}, false, false},
        {"silent.mkv", {"libx264"}, picture() + h264, {},
         matroska, "h264", "H.264", 320, 240, 320, 240, 0, 8, 0, {}, false, false},
    };
    return cases;
}
// clang-format on

const ClipCase& clipCase(const QString& file) {
    for (const ClipCase& c : clipCases()) {
        if (file == QLatin1String(c.file)) {
            return c;
        }
    }
    throw std::logic_error("no such clip case");
}

class MediaClips : public ClipSuite {
protected:
    static void TearDownTestSuite() {
        made.clear();
        ClipSuite::TearDownTestSuite();
    }

    // The clip's path, made once per test program; empty (and the test skipped or failed) when
    // it cannot be made.
    static QString clipFor(const ClipCase& c) {
        const QString file = QString::fromUtf8(c.file);
        if (const auto found = made.find(file); found != made.end()) {
            return found->second;
        }
        QStringList arguments = c.arguments;
        const QString srt = clips->path("subtitles.srt");
        const QString ass = clips->path("subtitles.ass");
        if (!writeText(srt, subRipText) || !writeText(ass, assText)) {
            ADD_FAILURE() << "cannot write the subtitle files";
            return {};
        }
        arguments.replaceInStrings("{srt}", srt).replaceInStrings("{ass}", ass);
        QString path;
        if (c.copyOptions.isEmpty()) {
            path = clips->generate(file, arguments);
        } else {
            const QString encoded = clips->generate("encoded " + file, arguments);
            path = encoded.isEmpty()
                       ? QString()
                       : clips->generate(file,
                                         QStringList{"-i", encoded, "-c", "copy"} + c.copyOptions);
        }
        made[file] = path;
        return path;
    }

    static SourceProperties analysed(const QString& path) {
        const SourceAnalysis analysis = analyseSource(path);
        EXPECT_TRUE(analysis.accepted())
            << path.toStdString() << ": "
            << (analysis.accepted() ? "" : analysis.refusal().detail.toStdString());
        return analysis.accepted() ? analysis.properties() : SourceProperties{};
    }

    // The clips made so far, by file name.
    static inline std::map<QString, QString> made;
};

class EveryContainer : public MediaClips, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(EveryContainer, IsReadAsItsHeadersAndPacketsSay) {
    const ClipCase& c = GetParam();
    OMBREL_SKIP_WITHOUT_ENCODERS(c.encoders);
    const QString path = clipFor(c);
    ASSERT_FALSE(path.isEmpty());
    const SourceProperties source = analysed(path);
    ASSERT_TRUE(source.media.has_value());
    const MediaProperties& media = *source.media;
    const MediaVideo& video = media.video;

    EXPECT_EQ(media.container, c.container);
    EXPECT_EQ(video.codecId, c.codecId);
    EXPECT_EQ(video.codecName, c.codecName);
    EXPECT_EQ(source.codecName, c.codecName);
    EXPECT_TRUE(source.handlerCode.isEmpty());
    EXPECT_EQ(source.fileSize, std::uint64_t(QFileInfo(path).size()));
    EXPECT_EQ(source.width, std::uint32_t(c.storedWidth));
    EXPECT_EQ(source.height, std::uint32_t(c.storedHeight));
    EXPECT_EQ(video.storedWidth, c.storedWidth);
    EXPECT_EQ(video.storedHeight, c.storedHeight);
    EXPECT_EQ(video.displayWidth, c.displayWidth);
    EXPECT_EQ(video.displayHeight, c.displayHeight);
    EXPECT_EQ(video.rotation, c.rotation);
    EXPECT_EQ(video.bitDepth, c.bitDepth);
    EXPECT_EQ(video.variableFrameRate, c.variableRate);
    EXPECT_FALSE(media.cutShort);

    // The rate, the length and the frames agree with what was made: 25 frames a second for two
    // seconds. A steady rate is exact; a varying one is its average.
    EXPECT_NEAR(source.frameRate, 25.0, c.variableRate ? 1.0 : 1e-9);
    EXPECT_NEAR(video.frameRate(), source.frameRate, 1e-9);
    EXPECT_EQ(source.microSecondsPerFrame, std::uint32_t(std::lround(1e6 / source.frameRate)));
    EXPECT_NEAR(video.durationSeconds, clipSeconds, 0.15);
    EXPECT_EQ(source.runningTime, clipSeconds);
    EXPECT_EQ(video.framesExact, c.framesExact);
    if (c.framesExact) {
        EXPECT_EQ(video.frames, clipFrames);
    } else {
        EXPECT_NEAR(double(video.frames), clipFrames, 3);
    }
    EXPECT_EQ(source.totalFrames, std::uint32_t(video.frames));
    EXPECT_EQ(countVideoFrames(path, video.streamIndex), std::optional<std::int64_t>(clipFrames));
    EXPECT_GT(source.videoBitrate, 0);

    ASSERT_EQ(media.audio.size(), c.audioTracks);
    std::vector<SubtitleKind> kinds;
    for (const MediaSubtitleTrack& track : media.subtitles) {
        kinds.push_back(track.kind);
    }
    EXPECT_EQ(kinds, c.subtitles);
    for (const MediaAudioTrack& track : media.audio) {
        EXPECT_GT(track.channels, 0) << track.codecId.toStdString();
        EXPECT_GT(track.sampleRate, 0) << track.codecId.toStdString();
        EXPECT_GT(track.bitrate, 0) << track.codecId.toStdString();
    }
    // The default choice is what the first audio shows.
    EXPECT_EQ(source.tracks, defaultTrackChoice(media));
    EXPECT_EQ(source.hasFirstAudio(), c.audioTracks > 0);
    EXPECT_FALSE(source.hasSecondAudio());
    if (source.hasFirstAudio()) {
        EXPECT_EQ(*source.firstAudio,
                  audioStreamProperties(media.audio[std::size_t(source.tracks.audio[0])]));
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, EveryContainer, ::testing::ValuesIn(clipCases()),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             QString name = QString::fromUtf8(info.param.file);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

TEST_F(MediaClips, ReadsEachTracksLanguageTitleDefaultFlagAndKind) {
    const ClipCase& c = clipCase("hevc 10 bit.mkv");
    OMBREL_SKIP_WITHOUT_ENCODERS(c.encoders);
    const QString path = clipFor(c);
    ASSERT_FALSE(path.isEmpty());
    const SourceProperties source = analysed(path);
    ASSERT_TRUE(source.media.has_value());
    const auto& audio = source.media->audio;
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].codecId, "opus");
    EXPECT_EQ(audio[0].codecName, "Opus");
    EXPECT_EQ(audio[0].language, "eng");
    EXPECT_EQ(audio[0].title, "");
    EXPECT_EQ(audio[1].language, "deu");
    EXPECT_EQ(audio[1].title, "Kommentar");
    EXPECT_EQ(audio[0].sampleRate, 48000);
    EXPECT_EQ(audio[0].channels, 1);
    // Matroska stores no bitrate for Opus: it is measured from the packets, near the 64 kb/s
    // asked for.
    EXPECT_NEAR(double(audio[0].bitrate), 64000, 20000);
    EXPECT_LT(audio[0].streamIndex, audio[1].streamIndex);

    const auto& subtitles = source.media->subtitles;
    ASSERT_EQ(subtitles.size(), 2u);
    EXPECT_EQ(subtitles[0].codecId, "ass");
    EXPECT_EQ(subtitles[0].codecName, "ASS");
    EXPECT_EQ(subtitles[0].language, "eng");
    EXPECT_EQ(subtitles[0].title, "Signs");
    EXPECT_EQ(subtitles[1].codecId, "subrip");
    EXPECT_EQ(subtitles[1].codecName, "SRT");
    EXPECT_EQ(subtitles[1].language, "fra");
    EXPECT_EQ(source.tracks.subtitle, std::nullopt);
}

TEST_F(MediaClips, TakesTheDefaultFlaggedTrackAsTheFirstAudio) {
    const ClipCase& c = clipCase("four audio.mkv");
    OMBREL_SKIP_WITHOUT_ENCODERS(c.encoders);
    const QString path = clipFor(c);
    ASSERT_FALSE(path.isEmpty());
    const SourceProperties source = analysed(path);
    ASSERT_TRUE(source.media.has_value());
    std::vector<bool> flags;
    for (const MediaAudioTrack& track : source.media->audio) {
        flags.push_back(track.isDefault);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(source.tracks.audio, std::vector<int>{2});
    ASSERT_TRUE(source.firstAudio.has_value());
    EXPECT_EQ(source.firstAudio->formatWord, "aac");
}

TEST_F(MediaClips, MeasuresATransportStreamFromItsFirstTimestamp) {
    const ClipCase& c = clipCase("mpeg2 ac3 5.1.ts");
    OMBREL_SKIP_WITHOUT_ENCODERS(c.encoders);
    const QString path = clipFor(c);
    ASSERT_FALSE(path.isEmpty());
    const SourceProperties source = analysed(path);
    ASSERT_TRUE(source.media.has_value());
    // The stream starts ten seconds in; its length is still two seconds.
    EXPECT_NEAR(source.media->video.durationSeconds, 2.0, 0.15);
    ASSERT_EQ(source.media->audio.size(), 1u);
    EXPECT_EQ(source.media->audio[0].codecName, "AC-3");
    EXPECT_EQ(source.media->audio[0].channels, 6);
    ASSERT_TRUE(source.firstAudio.has_value());
    EXPECT_EQ(source.firstAudio->channelText, channelText(6));
}

} // namespace
} // namespace ombrel
