#include "StageDriverFixture.h"

namespace ombrel::testing_pipeline {
namespace {

// One job's audio setup, and the messages, calls and ending it should give.
struct ChainCase {
    const char* name;
    const char* audio1;
    const char* audio2;  // none: one stream
    const char* mode;    // none: no conversion
    const char* bitrate; // with `mode`
    const char* withhold;
    QStringList log;   // the message texts after the header
    QStringList calls; // {T} the working folder, {P} the program folder, {V} VirtualDubMod
    bool goesOn;       // reaches the encoding stages; else ends "failed"
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

const QString videoRun = QStringLiteral("{V} [/s{T}/demux_video.jobs] [/x] nice=0");
const QString audioRun = QStringLiteral("{V} [/s{T}/demux_audio.jobs] [/x] nice=0");
const QStringList oneStreamRuns = {videoRun, audioRun};
const QStringList twoStreamsRuns = {videoRun, audioRun, audioRun};

// The log of the extraction stages when they go well, for one stream and for two.
const QStringList oneStreamExtracted = {"Saving video stream...", "Video stream saved.",
                                        "Demuxing audio stream...", "Audio demuxing finished."};
// With two streams, each message carries the stream's number; with one stream, no message does.
const QStringList twoStreamsExtracted = {
    "Saving video stream...",     "Video stream saved.",        "Demuxing 1 audio stream...",
    "Audio 1 demuxing finished.", "Demuxing 2 audio stream...", "Audio 2 demuxing finished."};

// In these cases, ac3 streams are first decoded by azid into a .wav file that lame then reads,
// while mp3 streams go straight to lame. The lame options follow the mode and bitrate: VBR 128
// gives -b 112 -B 160, VBR 320 gives only -b 256, and ABR 160 gives -b 128 -B 192. A failed audio
// extraction or conversion is logged, but the job still goes on, and a second stream is still
// extracted after the first one fails.
const ChainCase chainCases[] = {
    {"OneMp3Stream", "mp3", nullptr, nullptr, nullptr, "", oneStreamExtracted, oneStreamRuns, true},
    {"OneWavStream", "wav", nullptr, nullptr, nullptr, "", oneStreamExtracted, oneStreamRuns, true},
    {"OneMp3StreamConverted",
     "mp3",
     nullptr,
     "VBR",
     "128",
     "",
     oneStreamExtracted + QStringList{"Converting audio stream...", "Audio conversion completed."},
     {videoRun, audioRun,
      "lame [-h] [-v] [--vbr-new] [-b] [112] [-B] [160] [{T}/audio0.mp3] [{T}/sound0.mp3] nice=0"},
     true},
    {"OneAc3StreamConverted",
     "ac3",
     nullptr,
     "CBR",
     "192",
     "",
     oneStreamExtracted + QStringList{"Preparing ac3 stream...", "Preparing ac3 audio finished.",
                                      "Converting audio stream...", "Audio conversion completed."},
     {videoRun, audioRun, "azid [-c] [normal] [-g12db] [{T}/audio0.ac3] [{T}/audio0.wav] nice=0",
      "lame [-h] [--cbr] [-b] [192] [{T}/audio0.wav] [{T}/sound0.mp3] nice=0"},
     true},
    {"TwoStreams", "ac3", "mp3", nullptr, nullptr, "", twoStreamsExtracted, twoStreamsRuns, true},
    {"TwoStreamsConvertedAc3First",
     "ac3",
     "mp3",
     "ABR",
     "160",
     "",
     twoStreamsExtracted +
         QStringList{"Preparing ac3 stream...", "Preparing ac3 audio finished.",
                     "Converting 1 audio stream...", "Audio 1 conversion completed.",
                     "Converting 2 audio stream...", "Audio 2 conversion completed."},
     {videoRun, audioRun, audioRun,
      "azid [-c] [normal] [-g12db] [{T}/audio0.ac3] [{T}/audio0.wav] nice=0",
      "lame [-h] [--abr] [160] [-b] [128] [-B] [192] [{T}/audio0.wav] [{T}/sound0.mp3] nice=0",
      "lame [-h] [--abr] [160] [-b] [128] [-B] [192] [{T}/audio1.mp3] [{T}/sound1.mp3] nice=0"},
     true},
    {"TwoAc3StreamsConverted",
     "ac3",
     "ac3",
     "VBR",
     "320",
     "",
     twoStreamsExtracted +
         QStringList{"Preparing ac3 stream...", "Preparing ac3 audio finished.",
                     "Converting 1 audio stream...", "Audio 1 conversion completed.",
                     "Preparing ac3 stream...", "Preparing ac3 audio finished.",
                     "Converting 2 audio stream...", "Audio 2 conversion completed."},
     {videoRun, audioRun, audioRun,
      "azid [-c] [normal] [-g12db] [{T}/audio0.ac3] [{T}/audio0.wav] nice=0",
      "lame [-h] [-v] [--vbr-new] [-b] [256] [{T}/audio0.wav] [{T}/sound0.mp3] nice=0",
      "azid [-c] [normal] [-g12db] [{T}/audio1.ac3] [{T}/audio1.wav] nice=0",
      "lame [-h] [-v] [--vbr-new] [-b] [256] [{T}/audio1.wav] [{T}/sound1.mp3] nice=0"},
     true},
    {"VideoExtractionFailing",
     "mp3",
     "ac3",
     "VBR",
     "128",
     "video.avi",
     {"Saving video stream...", "Saving video stream failed :( ."},
     {videoRun},
     false},
    {"FirstAudioMissingSecondPresent",
     "ac3",
     "mp3",
     nullptr,
     nullptr,
     "audio0.ac3",
     {"Saving video stream...", "Video stream saved.", "Demuxing 1 audio stream...",
      "Audio 1 demuxing failed :( .", "Demuxing 2 audio stream...", "Audio 2 demuxing finished."},
     {videoRun, audioRun, audioRun},
     true},
    {"OnlyAudioMissing",
     "dts",
     nullptr,
     nullptr,
     nullptr,
     "audio0.dts",
     {"Saving video stream...", "Video stream saved.", "Demuxing audio stream...",
      "Audio demuxing failed :( ."},
     {videoRun, audioRun},
     true},
    {"ConversionFailing",
     "mp3",
     nullptr,
     "CBR",
     "128",
     "sound0.mp3",
     oneStreamExtracted + QStringList{"Converting audio stream...", "Audio conversion failed :("},
     {videoRun, audioRun, "lame [-h] [--cbr] [-b] [128] [{T}/audio0.mp3] [{T}/sound0.mp3] nice=0"},
     true},
    {"SecondConversionFailing",
     "mp3",
     "mp3",
     "CBR",
     "64",
     "sound1.mp3",
     twoStreamsExtracted +
         QStringList{"Converting 1 audio stream...", "Audio 1 conversion completed.",
                     "Converting 2 audio stream...", "Audio 2 conversion failed :("},
     {videoRun, audioRun, audioRun,
      "lame [-h] [--cbr] [-b] [64] [{T}/audio0.mp3] [{T}/sound0.mp3] nice=0",
      "lame [-h] [--cbr] [-b] [64] [{T}/audio1.mp3] [{T}/sound1.mp3] nice=0"},
     true},
};

class StageDriverChain : public StageDriverTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(StageDriverChain, RunsTheStagesInOrderAndLogsEachOne) {
    const ChainCase& c = GetParam();
    settings.audio1 = QString::fromLatin1(c.audio1);
    // A null second stream leaves audio2 empty, which makes a one-stream job.
    settings.audio2 = c.audio2 ? std::optional(QString::fromLatin1(c.audio2)) : std::nullopt;
    if (c.mode) {
        settings.audioConversion = JobSettings::AudioConversion{QString::fromLatin1(c.mode),
                                                                QString::fromLatin1(c.bitrate)};
    }
    // Set for every case, to an empty text when nothing is withheld, so a value from an earlier
    // case cannot carry over.
    qputenv("STANDIN_WITHHOLD", c.withhold);
    QObject ownWindow;
    // The host is given a window of its own; the count below checks that focus is taken back once
    // per started program.
    host.ownWindow = &ownWindow;

    run();

    const QStringList log = driver().log().lines();
    EXPECT_EQ(afterHeader(log), messageLines(c.log));
    // Saved after every step: the file holds what the list holds.
    EXPECT_EQ(readAll(logFile()), textFileBytes(log));

    QStringList expectedCalls;
    // Each call is copied because replace changes the string. {T} becomes the job's working folder
    // and {V} the runner's name.
    for (QString call : c.calls) {
        expectedCalls << call.replace(QStringLiteral("{T}"), settings.temp_dir)
                             .replace(QStringLiteral("{V}"), QStringLiteral("VirtualDubMod"));
    }
    EXPECT_EQ(callLines(), expectedCalls);
    // The focus was taken back after every start.
    EXPECT_EQ(host.broughtToFront, expectedCalls.size());

    // A job that goes on is handed to the host once, with the log as it stood at that moment, and
    // is neither completed nor marked failed. A job that stops is completed once, marked failed,
    // and leaves no process running.
    if (c.goesOn) {
        EXPECT_EQ(host.continued, 1);
        EXPECT_EQ(host.logWhenContinued, log);
        EXPECT_EQ(host.completed, 0);
        EXPECT_EQ(host.statuses, QStringList{"film_new=running..."});
        EXPECT_EQ(buttons(), (QueueButtonStates{false, true, true}));
    } else {
        EXPECT_EQ(host.continued, 0);
        EXPECT_EQ(host.completed, 1);
        EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
        EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
        EXPECT_FALSE(driver().anyRunning());
    }
    // Only the case that withholds video.avi marks the video-extraction failure; failed audio
    // steps do not.
    EXPECT_EQ(driver().hasFailed(JobFailure::VideoExtract),
              QString::fromLatin1(c.withhold) == u"video.avi");
}

// Each instance is named after its case, and so is each failure message, through PrintTo above.
INSTANTIATE_TEST_SUITE_P(Jobs, StageDriverChain, ::testing::ValuesIn(chainCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::testing_pipeline
