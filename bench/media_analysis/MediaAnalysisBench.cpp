// How long a source that is not an AVI takes to show: a two-hour Matroska and a two-hour MP4 file
// analysed and turned into the Data panel's texts (goal: under 300 ms), the exact count of the
// Matroska file's frames (goal: under 3 s) on a thread of its own while the event loop runs
// (goal: no wait of the loop over 50 ms), and the AVI analysis through analyseSource against
// analyseAvi on the same file (goal: no slower, a ratio within 1.10). Prints the figures side by
// side; exits with 1 when a goal is missed.

#include "media/AnySourceAnalysis.h"
#include "media/FrameCount.h"
#include "media/MediaLibraryLog.h"
#include "source/DataPanelTexts.h"
#include "support/BenchSupport.h"
#include "support/SourceClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr int longSeconds = 2 * 60 * 60;
constexpr double panelGoalMs = 300;
constexpr double countGoalS = 3;
constexpr double stallGoalMs = 50;
constexpr double aviRatioGoal = 1.10;
constexpr int panelRuns = 7;
constexpr int countRuns = 3;
constexpr int aviRuns = 1001;

double millisecondsSince(const std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Ten seconds of a small picture and a mono sound, repeated by stream copy to two hours: as many
// frames and packets as a film, in a file that takes seconds to make.
QString longClip(const QString& folder, const QString& extension) {
    const QString piece = QDir(folder).filePath("piece." + extension);
    const QString clip = QDir(folder).filePath("two hours." + extension);
    std::fprintf(stderr, "generating %s\n", qPrintable(clip));
    runOrFail({"ffmpeg",
               "-nostdin",
               "-v",
               "error",
               "-y",
               "-f",
               "lavfi",
               "-i",
               "testsrc=size=320x240:rate=25",
               "-f",
               "lavfi",
               "-i",
               "sine=sample_rate=48000",
               "-t",
               "10",
               "-c:v",
               "libx264",
               "-preset",
               "ultrafast",
               "-g",
               "250",
               "-c:a",
               "aac",
               "-b:a",
               "64k",
               piece});
    runOrFail({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "-1", "-i", piece, "-t",
               QString::number(longSeconds), "-c", "copy", clip});
    return clip;
}

// The video packets of the file as the ffprobe program counts them: what the count must find.
std::int64_t ffprobePacketCount(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_packets",
                              "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path});
    bool counted = false;
    const std::int64_t packets =
        ffprobe.waitForFinished(600000)
            ? ffprobe.readAllStandardOutput().trimmed().toLongLong(&counted)
            : 0;
    if (!counted) {
        fail("ffprobe did not count the packets of " + path);
    }
    return packets;
}

struct PanelTiming {
    const char* name;
    QString path;
    std::vector<double> ms;
    SourceProperties source;
};

SourceProperties analysedOrFail(const QString& path) {
    const SourceAnalysis analysis = analyseSource(path);
    if (!analysis.accepted()) {
        fail(QStringLiteral("%1 was refused: %2").arg(path, analysis.refusal().detail));
    }
    return analysis.properties();
}

// The count on a thread of its own while the event loop runs a 5 ms timer: the longest the
// loop waited between two of its turns.
double longestLoopWait(const QString& path, int streamIndex, std::optional<std::int64_t>& count) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    std::atomic<bool> done{false};
    std::thread counter([&] {
        count = countVideoFrames(path, streamIndex);
        done = true;
    });
    QElapsedTimer sinceLast;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.restart();
        if (done) {
            application.quit();
        }
    });
    sinceLast.start();
    tick.start();
    application.exec();
    counter.join();
    return longest;
}

} // namespace

int main() {
    quietenMediaLibrary();
    QTemporaryDir folder;
    const QString avi =
        ensureSourceClip(folder.path(), SourceClip{"avi", "testsrc2", 320, 240, 60, 3, {"mp3"}});
    std::vector<PanelTiming> panels{
        {"2-hour MKV (H.264, AAC)", longClip(folder.path(), "mkv"), {}, {}},
        {"2-hour MP4 (H.264, AAC)", longClip(folder.path(), "mp4"), {}, {}}};
    const NumberFormat format = NumberFormat::system();
    bool met = true;

    // Interleaved, so that both files share whatever state the machine is in.
    for (int run = 0; run < panelRuns; ++run) {
        for (PanelTiming& panel : panels) {
            const auto start = std::chrono::steady_clock::now();
            panel.source = analysedOrFail(panel.path);
            const DataPanelTexts texts = dataPanelTexts(panel.source, format);
            panel.ms.push_back(millisecondsSince(start));
            if (texts.frames.isEmpty()) {
                fail("no frame count in the Data panel");
            }
        }
    }
    std::printf("Data panel of a non-AVI source (analyseSource + dataPanelTexts), median of %d\n",
                panelRuns);
    for (const PanelTiming& panel : panels) {
        const double ms = median(panel.ms);
        const MediaVideo& video = panel.source.media->video;
        std::printf("  %-26s %8.1f ms   goal < %.0f ms: %s   (frames %lld, %s)\n", panel.name, ms,
                    panelGoalMs, ms < panelGoalMs ? "met" : "NOT met",
                    static_cast<long long>(video.frames),
                    video.framesExact ? "exact" : "estimated");
        met = met && ms < panelGoalMs;
    }

    const PanelTiming& matroska = panels[0];
    const std::int64_t longFrames = ffprobePacketCount(matroska.path);
    const int videoStream = matroska.source.media->video.streamIndex;
    std::vector<double> countSeconds;
    for (int run = 0; run < countRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto frames = countVideoFrames(matroska.path, videoStream);
        countSeconds.push_back(millisecondsSince(start) / 1000);
        if (frames != longFrames) {
            fail(QStringLiteral("counted %1 frames, not %2")
                     .arg(frames.value_or(-1))
                     .arg(longFrames));
        }
    }
    std::optional<std::int64_t> counted;
    const double longestWait = longestLoopWait(matroska.path, videoStream, counted);
    if (counted != longFrames) {
        fail("the count on its own thread went wrong");
    }
    const double count = median(countSeconds);
    std::printf("Exact frame count of the 2-hour MKV (%lld frames), median of %d\n",
                static_cast<long long>(longFrames), countRuns);
    std::printf("  countVideoFrames           %8.2f s    goal < %.0f s: %s\n", count, countGoalS,
                count < countGoalS ? "met" : "NOT met");
    std::printf("  longest event-loop wait    %8.1f ms   goal < %.0f ms: %s\n", longestWait,
                stallGoalMs, longestWait < stallGoalMs ? "met" : "NOT met");
    met = met && count < countGoalS && longestWait < stallGoalMs;

    std::vector<double> before;
    std::vector<double> after;
    for (int run = 0; run < aviRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        const bool readBefore = analyseAvi(avi).accepted();
        before.push_back(millisecondsSince(start) * 1000);
        start = std::chrono::steady_clock::now();
        const bool readAfter = analyseSource(avi).accepted();
        after.push_back(millisecondsSince(start) * 1000);
        if (!readBefore || !readAfter) {
            fail("the AVI was refused");
        }
    }
    const double ratio = median(after) / median(before);
    std::printf("AVI analysis (60 s clip), median of %d\n", aviRuns);
    std::printf("  analyseAvi (before)        %8.1f us\n", median(before));
    std::printf("  analyseSource (after)      %8.1f us   ratio %.3f   goal <= %.2f: %s\n",
                median(after), ratio, aviRatioGoal, ratio <= aviRatioGoal ? "met" : "NOT met");
    met = met && ratio <= aviRatioGoal;
    std::printf("goals: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
