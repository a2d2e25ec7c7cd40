// bench_batch: a batch of generated clips re-encoded by `ombrel-cli encode`, two at a time through
// GNU parallel (-j 2), against the same batch run one clip after another, in one run: both times
// (medians when rounds > 1), their ratio, and whether every output lies within its size bound.
//
//   bench_batch [--folder DIR] [--rounds N] [--clips N] [--seconds S] [--jobs N]
//
// The clips (640x480 MPEG-4 with MP3 sound, each with its own picture and noise) are generated
// once into DIR by the ffmpeg program; each one's target is 40% of its size, well inside what the
// second pass can reach (ombrel-cli warns that so small a size is chosen; --yes goes on). The
// settings ombrel-cli stores stay in DIR, away from the user's. Rounds alternate which way goes
// first, so that neither always meets a warmer machine.

#include "support/BenchSupport.h"
#include "support/SourceClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr double MB = 1048576.0;
// The size a job's output may miss its target by, as bench_encode holds it.
constexpr double kBoundPercent = 2.0;

struct Options {
    QString folder = QStringLiteral("/tmp/ombrel-bench-batch");
    int rounds = 1;
    int clips = 8;
    int seconds = 20;
    int jobs = 2;
};

Options parseOptions(const QStringList& arguments) {
    Options options;
    const auto number = [&](int& i) { return std::max(1, arguments[++i].toInt()); };
    for (int i = 1; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == "--folder" && hasValue) {
            options.folder = arguments[++i];
        } else if (arguments[i] == "--rounds" && hasValue) {
            options.rounds = number(i);
        } else if (arguments[i] == "--clips" && hasValue) {
            options.clips = number(i);
        } else if (arguments[i] == "--seconds" && hasValue) {
            options.seconds = number(i);
        } else if (arguments[i] == "--jobs" && hasValue) {
            options.jobs = number(i);
        } else {
            fail("usage: bench_batch [--folder DIR] [--rounds N] [--clips N] [--seconds S] "
                 "[--jobs N]");
        }
    }
    return options;
}

struct BatchJob {
    QString source;
    int targetMegabytes = 0;
    QString outputName;
};

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("unknown");
    }
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// Empties `folder` of an earlier run's outputs and logs.
void clearFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot make %1").arg(folder));
    }
}

QStringList encodeArguments(const QString& cli, const QString& source, const QString& size,
                            const QString& output) {
    return {cli, "encode", source, "--size", size, "--output", output, "--delete-temp", "--yes"};
}

// One clip after another.
double runOneAfterAnother(const QString& cli, const QList<BatchJob>& jobs, const QString& out) {
    clearFolder(out);
    double seconds = 0;
    for (const BatchJob& job : jobs) {
        seconds += runOrFail(encodeArguments(cli, job.source, QString::number(job.targetMegabytes),
                                             QDir(out).filePath(job.outputName)))
                       .wall;
    }
    return seconds;
}

// GNU parallel, `jobs` at a time; it quotes each value it puts into the command (-q).
double runThroughParallel(const QString& cli, const QList<BatchJob>& jobs, const QString& out,
                          int jobsAtOnce) {
    clearFolder(out);
    QStringList sources;
    QStringList sizes;
    QStringList outputs;
    for (const BatchJob& job : jobs) {
        sources << job.source;
        sizes << QString::number(job.targetMegabytes);
        outputs << QDir(out).filePath(job.outputName);
    }
    const QStringList command =
        QStringList{"parallel", "-q",         "-j",    QString::number(jobsAtOnce),
                    "--halt",   "now,fail=1", "--link"} +
        encodeArguments(cli, "{1}", "{2}", "{3}") + QStringList{":::"} + sources +
        QStringList{":::"} + sizes + QStringList{":::"} + outputs;
    return runOrFail(command).wall;
}

// The worst miss of the batch's outputs against their targets, in percent; reports each output
// outside the bound.
double worstSizeMiss(const QList<BatchJob>& jobs, const QString& out, int& outside) {
    double worst = 0;
    for (const BatchJob& job : jobs) {
        const QString output = QDir(out).filePath(job.outputName);
        const double target = job.targetMegabytes * MB;
        const double miss = (double(QFileInfo(output).size()) - target) / target * 100;
        if (!QFileInfo::exists(output) || std::abs(miss) > kBoundPercent) {
            ++outside;
            std::printf("  %s: %.2f MB for %d MB (%+.2f%%)\n", qPrintable(output),
                        QFileInfo(output).size() / MB, job.targetMegabytes, miss);
        }
        worst = std::max(worst, std::abs(miss));
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseOptions(app.arguments());
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty()) {
        fail("GNU parallel is not installed (./do setup installs it)");
    }
    const QDir folder(options.folder);
    QDir().mkpath(folder.path());
    qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath("data").toUtf8());
    const QString cli = QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli");

    QList<BatchJob> jobs;
    for (int i = 0; i < options.clips; ++i) {
        SourceClip clip;
        clip.name = QStringLiteral("batch-%1-%2s").arg(i + 1).arg(options.seconds);
        clip.picture = i % 2 == 0 ? QStringLiteral("testsrc2") : QStringLiteral("mandelbrot");
        clip.width = 640;
        clip.height = 480;
        clip.seconds = options.seconds;
        clip.noise = 2 + i;
        clip.audio = {QStringLiteral("mp3")};
        BatchJob job;
        job.source = ensureSourceClip(folder.path(), clip);
        job.targetMegabytes =
            std::max(1, int(std::lround(QFileInfo(job.source).size() * 0.4 / MB)));
        job.outputName = clip.name + QStringLiteral("_new.avi");
        jobs << job;
    }

    const QString loadBefore = loadAverage();
    std::vector<double> oneAfterAnother;
    std::vector<double> throughParallel;
    int outsideOneAfterAnother = 0;
    int outsideParallel = 0;
    double worstOneAfterAnother = 0;
    double worstParallel = 0;
    const QString sequentialOut = folder.filePath("one-after-another");
    const QString parallelOut = folder.filePath("parallel");
    for (int round = 0; round < options.rounds; ++round) {
        const auto sequential = [&] {
            oneAfterAnother.push_back(runOneAfterAnother(cli, jobs, sequentialOut));
            worstOneAfterAnother = std::max(
                worstOneAfterAnother, worstSizeMiss(jobs, sequentialOut, outsideOneAfterAnother));
        };
        const auto twoAtATime = [&] {
            throughParallel.push_back(runThroughParallel(cli, jobs, parallelOut, options.jobs));
            worstParallel =
                std::max(worstParallel, worstSizeMiss(jobs, parallelOut, outsideParallel));
        };
        if (round % 2 == 0) {
            sequential();
            twoAtATime();
        } else {
            twoAtATime();
            sequential();
        }
        std::fprintf(stderr, "round %d: one after another %.1f s, parallel -j %d %.1f s\n",
                     round + 1, oneAfterAnother.back(), options.jobs, throughParallel.back());
    }

    const double sequentialSeconds = median(oneAfterAnother);
    const double parallelSeconds = median(throughParallel);
    const int outputs = options.clips * options.rounds;
    std::printf("%d clips of %d s 640x480 with MP3 sound, %d round(s), %d cores online; load "
                "average %s before, %s after\n",
                options.clips, options.seconds, options.rounds, QThread::idealThreadCount(),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("one after another: %8.1f s  (%d of %d outputs within %.0f%% of their target, "
                "worst %.2f%%)\n",
                sequentialSeconds, outputs - outsideOneAfterAnother, outputs, kBoundPercent,
                worstOneAfterAnother);
    std::printf("parallel -j %d:     %8.1f s  (%d of %d outputs within %.0f%% of their target, "
                "worst %.2f%%)\n",
                options.jobs, parallelSeconds, outputs - outsideParallel, outputs, kBoundPercent,
                worstParallel);
    std::printf("speed-up (one after another / parallel): %.2f%s\n",
                sequentialSeconds / parallelSeconds, options.rounds > 1 ? " (medians)" : "");
    return outsideOneAfterAnother + outsideParallel == 0 ? 0 : 1;
}
