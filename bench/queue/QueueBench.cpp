// A whole job run from the main window as a user runs it: the window (off screen) opens a
// generated clip (720x576, no audio), a job is composed into its queue and "Start" is pressed.
// While the job runs, a 1 ms timer on the window's thread notes how late each tick comes (the
// loop's stalls); at each progress event the progress bar's percentage and time left are noted,
// and once the job has ended the time left read at 25%, 50% and 75% is compared with the time
// that was really left until the job's end.
//
//   bench_queue [--folder DIR] [--seconds S] [--jobs N]
// N jobs of the same clip run one after the other (the second and later learn the passes' ratio
// from the first). Prints the longest stall and the time-left errors; targets: stalls under
// 50 ms, time left within 20%.

#include "gui/context/ControlNames.h"
#include "gui/context/FileChooser.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "gui/main/QueueController.h"
#include "i18n/Translator.h"
#include "jobs/ToolSettings.h"
#include "pipeline/JobPipeline.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "support/BenchSupport.h"
#include "support/ScriptedMessages.h"
#include "support/SourceClips.h"

#include "support/RunQueueWait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr double stallTargetMs = 50.0;
constexpr double leftTargetPercent = 20.0;

class NoFiles : public FileChooser {
public:
    QString choose(QWidget*, const Request&) override { return {}; }
};

class QuietNotices : public PipelineNotices {
public:
    void showNotice(const QString&) override {}
};

// The progress bar's reading at each progress event, with the wall clock.
struct Reading {
    qint64 atMs = 0;
    int percent = 0;
    std::optional<qint64> leftMs;
};

// Listens after the queue page, so that its estimate has taken each event in when it is read.
class ProgressRecorder : public QObject {
public:
    ProgressRecorder(const StageDriver& driver, const QueueController& queue,
                     const QElapsedTimer& clock)
        : queue_(queue), clock_(clock) {
        connect(&driver, &StageDriver::jobStarted, this, [this] { readings.clear(); });
        connect(&driver, &StageDriver::progress, this, [this] {
            readings.push_back({clock_.elapsed(), queue_.estimate().percent(),
                                queue_.estimate().millisecondsLeft()});
        });
        connect(&driver, &StageDriver::jobEnded, this, [this] { endMs = clock_.elapsed(); });
    }

    std::vector<Reading> readings;
    qint64 endMs = 0;

private:
    const QueueController& queue_;
    const QElapsedTimer& clock_;
};

} // namespace

int main(int argc, char** argv) {
    QString folder = QStringLiteral("/tmp/ombrel-bench-queue");
    int seconds = 60;
    int jobs = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (name == u"--folder") {
            folder = QString::fromLocal8Bit(argv[i + 1]);
        } else if (name == u"--seconds") {
            seconds = std::max(2, atoi(argv[i + 1]));
        } else if (name == u"--jobs") {
            jobs = std::max(1, atoi(argv[i + 1]));
        }
    }
    QDir().mkpath(folder);
    // The window's settings and job files stay in the bench's folder, away from the user's.
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(folder).filePath(QStringLiteral("data")).toUtf8());
    qputenv("OMBREL_PROGRAM_DIR", OMBREL_PROGRAM_DIR);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    SourceClip clip;
    clip.name = QStringLiteral("testsrc2-720x576-%1s").arg(seconds);
    clip.seconds = seconds;
    const QString source = ensureSourceClip(folder, clip);

    ScriptedMessages messages({}, MessageAnswer::Yes);
    NoFiles files;
    QuietNotices notices;
    i18n::Translator translator(QStringLiteral(OMBREL_PROGRAM_DIR "/locale"));
    MainWindow::Services services;
    services.messages = &messages;
    services.files = &files;
    services.translator = &translator;
    services.notices = &notices;
    MainWindow window(services);
    window.show();
    WindowContext& context = window.context();
    auto* queue = window.findChild<QueueController*>();
    if (!queue) {
        queue = new QueueController(context, {});
    }
    window.openHandedOver({source});
    if (context.source().properties().path.isEmpty() ||
        context.tools().virtualDubMod.path.isEmpty()) {
        fail(QStringLiteral("the clip or VirtualDubMod was not found"));
    }

    QElapsedTimer clock;
    clock.start();
    ProgressRecorder recorder(context.pipeline().driver(), *queue, clock);

    std::vector<double> stalls;
    std::vector<double> ownStalls;
    double longestOwn = 0;
    QString longestDuring;
    RunQueueWait wait;
    long long lastWait = 0;
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const long long waited = wait.nanoseconds();
        const double late = std::max(0.0, double(now - lastTick) / 1e6 - 1.0);
        const double own = std::max(0.0, late - double(waited - lastWait) / 1e6);
        stalls.push_back(late);
        ownStalls.push_back(own);
        if (own > longestOwn) {
            longestOwn = own;
            const QStringList& lines = context.pipeline().driver().log().lines();
            QString last;
            for (qsizetype i = lines.size() - 1; i >= 0 && last.isEmpty(); --i) {
                last = lines.at(i);
            }
            longestDuring =
                QStringLiteral("%1 s after the first Start, the log's last line then \"%2\"")
                    .arg(double(now) / 1e9, 0, 'f', 1)
                    .arg(last);
        }
        lastTick = now;
        lastWait = waited;
    });

    int failed = 0;
    for (int round = 0; round < jobs; ++round) {
        const QString output = QDir(folder).filePath(QStringLiteral("window_new.avi"));
        QFile::remove(output);
        // Each round is a new queue of one job.
        while (context.queue().jobCount() > 0) {
            context.queue().deleteJob(0);
        }
        JobComposer composer(messages, context.queue());
        CompositionRequest request;
        request.toolChoices = ToolSettings(context.settings()).choices();
        request.tools.vdmPath = context.tools().virtualDubMod.path;
        request.tools.vdmVersion = context.tools().virtualDubMod.version;
        request.source = context.source().properties();
        request.fps = QStringLiteral("25.000");
        request.outputPath = output;
        request.targetSizeText = QStringLiteral("20");
        if (composer.addJob(request).outcome != CompositionResult::Outcome::Added) {
            fail(QStringLiteral("the job was not added"));
        }

        const qint64 startMs = clock.elapsed();
        lastTick = clock.nsecsElapsed();
        lastWait = wait.nanoseconds();
        ticker.start();
        window.findChild<QPushButton*>(QString::fromLatin1(controls::startButton))->click();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!context.jobInProgress()) {
                loop.quit();
            }
        });
        poll.start(20);
        loop.exec();
        ticker.stop();
        const bool done = context.queue().statusAt(0) == JobStatus::Done;
        std::printf("job %d: %s in %.1f s (ratio of the passes used %.2f, now %.2f)\n", round + 1,
                    done ? "done" : "NOT done", (recorder.endMs - startMs) / 1000.0,
                    round == 0 ? JobProgressEstimate::defaultSecondPassRatio : -1.0,
                    queue->estimate().secondPassRatio());
        for (const int mark : {25, 50, 75}) {
            const auto reading =
                std::find_if(recorder.readings.begin(), recorder.readings.end(),
                             [mark](const Reading& r) { return r.percent >= mark && r.leftMs; });
            if (reading == recorder.readings.end()) {
                std::printf("  %d%%: no reading\n", mark);
                ++failed;
                continue;
            }
            const double actual = double(recorder.endMs - reading->atMs);
            const double error = (double(*reading->leftMs) - actual) * 100.0 / actual;
            std::printf("  at %d%% (%.1f s in): time left shown %.1f s, really %.1f s: %+.1f%%\n",
                        reading->percent, (reading->atMs - startMs) / 1000.0,
                        *reading->leftMs / 1000.0, actual / 1000.0, error);
            failed += std::abs(error) <= leftTargetPercent ? 0 : 1;
        }
        failed += done ? 0 : 1;
    }
    const double longest = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    std::sort(stalls.begin(), stalls.end());
    std::sort(ownStalls.begin(), ownStalls.end());
    std::printf("%zu ticks of a 1 ms timer: longest stall as measured %.1f ms (99th percentile "
                "%.2f ms); less waiting for a processor %.1f ms (99th percentile %.2f ms), %s\n",
                stalls.size(), longest, stalls.empty() ? 0 : stalls[stalls.size() * 99 / 100],
                longestOwn, ownStalls.empty() ? 0 : ownStalls[ownStalls.size() * 99 / 100],
                qPrintable(longestDuring));
    std::printf("target: the loop's own stalls under %.0f ms: %s\n", stallTargetMs,
                longestOwn < stallTargetMs ? "met" : "NOT met");
    std::printf("time left within %.0f%%: %s\n", leftTargetPercent,
                failed == 0 ? "met" : "NOT met");
    return failed == 0 && longestOwn < stallTargetMs ? 0 : 1;
}
