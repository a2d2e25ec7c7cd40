// The event loop's stalls while whole jobs run: a 1 ms timer on the driver's thread notes how
// late each of its ticks comes; a tick later than its interval is a stall of the loop. On a busy
// machine the thread also waits for a processor while it could run, which no code of the loop
// can help: the kernel counts that time (/proc/thread-self/schedstat), and the stall less it is
// what the loop's own steps blocked it. Both are printed, and the longest stalls with the job's
// last log line at the time. Each job runs every stage that waits after its start: the video and
// audio extraction, azid and lame (the AC3 stream converted to MP3), the two XviD passes and the
// muxing, on a generated clip (720×576, an AC3 and an MP3 stream).
//
//   bench_stall [--folder DIR] [--jobs N] [--seconds S]
// The clip is generated once into DIR (default /tmp/ombrel-bench-stall). Prints the longest
// stall, the 99th percentile of the ticks' lateness, and the target (under 50 ms).

#include "job/BenchProgram.h"
#include "jobs/JobFile.h"
#include "pipeline/JobPipeline.h"
#include "platform/MessagesInfo.h"
#include "support/BenchSupport.h"
#include "support/ScriptedMessages.h"
#include "support/SourceClips.h"

#include "support/RunQueueWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr double targetMs = 50.0;

struct Stall {
    double lateMs = 0;
    double ownMs = 0; // less the time spent waiting for a processor
    QString during;   // the job log's last line then
};

// How late each tick of a 1 ms timer comes, in milliseconds.
class StallMeter {
public:
    explicit StallMeter(std::function<QString()> during) : during_(std::move(during)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        clock_.start();
        last_ = 0;
        lastWait_ = wait_.nanoseconds();
        timer_.start();
    }
    void stop() { timer_.stop(); }

    const std::vector<Stall>& stalls() const { return stalls_; }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const long long waited = wait_.nanoseconds();
        const double lateMs = std::max(0.0, double(now - last_) / 1e6 - timer_.interval());
        const double ownMs = std::max(0.0, lateMs - double(waited - lastWait_) / 1e6);
        stalls_.push_back({lateMs, ownMs, lateMs >= 20 ? during_() : QString()});
        last_ = now;
        lastWait_ = waited;
    }

    std::function<QString()> during_;
    RunQueueWait wait_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    long long lastWait_ = 0;
    std::vector<Stall> stalls_;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, std::size_t(fraction * double(values.size())));
    return values[at];
}

JobSettings jobFor(const QString& folder, const SourceClip& clip, const QString& source) {
    JobSettings job = benchJob(clip, source, folder,
                               QStringLiteral(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod"),
                               QStringLiteral("3"));
    job.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    return job;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder = QStringLiteral("/tmp/ombrel-bench-stall");
    int jobs = 3;
    int seconds = 20;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--folder") {
            folder = arguments[i + 1];
        } else if (arguments[i] == u"--jobs") {
            jobs = std::max(1, arguments[i + 1].toInt());
        } else if (arguments[i] == u"--seconds") {
            seconds = std::max(2, arguments[i + 1].toInt());
        } else {
            fail(QStringLiteral("usage: bench_stall [--folder DIR] [--jobs N] [--seconds S]"));
        }
    }
    QDir().mkpath(folder);
    // The codec's and the runner's settings stay in the bench's folder, away from the user's.
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toUtf8());

    SourceClip clip;
    clip.name = QStringLiteral("testsrc2-720x576-%1s-ac3-mp3").arg(seconds);
    clip.seconds = seconds;
    clip.audio = QStringList{"ac3", "mp3"};
    const QString source = ensureSourceClip(folder, clip);

    BenchProgram program;
    ScriptedMessages messages;
    const std::unique_ptr<JobPipeline> benchPipeline = makeBenchPipeline(program, messages, folder);
    JobPipeline& pipeline = *benchPipeline;
    const QString jobsFolder = QDir(folder).filePath(QStringLiteral("Jobs"));

    const JobSettings job = jobFor(folder, clip, source);
    const QString jobName = QFileInfo(job.output).completeBaseName();
    const QString jobFile = jobsFolder + u'/' + jobName + QStringLiteral(".job");
    QString error;
    if (!writeJobFile(jobFile, job, &error)) {
        fail(error);
    }

    StallMeter meter([&pipeline] {
        const QStringList& lines = pipeline.driver().log().lines();
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (!lines.at(i).isEmpty()) {
                return lines.at(i);
            }
        }
        return QString();
    });
    QElapsedTimer wall;
    wall.start();
    meter.start();
    for (int round = 0; round < jobs; ++round) {
        QFile::remove(job.output);
        program.setRow(jobName);
        pipeline.startJob(jobFile);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!pipeline.driver().jobRunning() && !pipeline.driver().anyRunning()) {
                loop.quit();
            }
        });
        poll.start(20);
        loop.exec();
        if (program.status() != u"done") {
            fail(QStringLiteral("the job ended %1; see %2")
                     .arg(program.status(), pipeline.driver().log().filePath()));
        }
    }
    meter.stop();

    std::vector<Stall> stalls = meter.stalls();
    std::vector<double> late;
    std::vector<double> own;
    for (const Stall& stall : stalls) {
        late.push_back(stall.lateMs);
        own.push_back(stall.ownMs);
    }
    const auto longest = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    std::printf("%d jobs of a %d s clip (%d frames, AC3 and MP3, the AC3 converted) in %.1f s; "
                "%zu ticks of a 1 ms timer\n",
                jobs, seconds, clip.frames(), wall.elapsed() / 1000.0, stalls.size());
    std::printf("stall as measured:                 longest %6.1f ms, 99th percentile %6.2f ms\n",
                longest(late), percentile(late, 0.99));
    std::printf("less waiting for a processor:      longest %6.1f ms, 99th percentile %6.2f ms\n",
                longest(own), percentile(own, 0.99));
    std::sort(stalls.begin(), stalls.end(),
              [](const Stall& a, const Stall& b) { return a.ownMs > b.ownMs; });
    std::printf("longest stalls of the loop's own (ms as measured / own, the log's last line):\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(5, stalls.size()); ++i) {
        std::printf("  %7.1f / %7.1f  %s\n", stalls[i].lateMs, stalls[i].ownMs,
                    qPrintable(stalls[i].during));
    }
    const bool met = longest(own) < targetMs;
    std::printf("target: the loop's own stalls under %.0f ms: %s\n", targetMs,
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
