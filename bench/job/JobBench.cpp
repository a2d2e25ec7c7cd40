// Figures of a whole job, side by side in one run, on generated 60 s clips (720×576, ordinary
// complexity; one MP3 stream, and an AC3 and an MP3 stream, the audio kept as it is):
//   size accuracy  the output file against the target, at targets whose video part is a
//                  fraction (the whole to a quarter) of the first pass's output
//   speed          the whole job (extraction, two XviD passes, muxing) against the ffmpeg
//                  program's two-pass libxvid encode of the same clip to the same size with the
//                  audio copied (medians of interleaved rounds), with ffmpeg's default libxvid
//                  tools and with its nearest options to the job's XviD configuration
//
//   bench_job [--folder DIR] [--rounds N] [--fractions 1,0.6,0.3] [--turbo] [--clip NAME]
//             [--runner PROGRAM] [--same-work]
// --runner starts another job-list runner than the program folder's (a wrapper that times each
// run, for example). --same-work runs bench-same-work/VirtualDubMod in its place, so that the jobs
// do the codec work of ffmpeg's nearest options to the job's XviD tools. The clips are generated
// once into DIR (default /tmp/ombrel-bench-job). The program folder is the build tree; the codec's
// settings are kept in DIR, away from the user's.

#include "job/BenchProgram.h"
#include "jobs/JobFile.h"
#include "pipeline/JobPipeline.h"
#include "support/BenchSupport.h"
#include "support/FfmpegReference.h"
#include "support/ScriptedMessages.h"
#include "support/SourceClips.h"
#include "xvid/XvidStatsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

QList<SourceClip> jobClips() {
    SourceClip mp3;
    mp3.name = QStringLiteral("testsrc2-720x576-60s-mp3");
    mp3.audio = QStringList{"mp3"};
    SourceClip twoStreams;
    twoStreams.name = QStringLiteral("mandelbrot-720x576-60s-ac3-mp3");
    twoStreams.picture = QStringLiteral("mandelbrot");
    twoStreams.audio = QStringList{"ac3", "mp3"};
    return {mp3, twoStreams};
}

struct Bench {
    QString folder;
    bool turbo = false;
    QString runner = QStringLiteral(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod");
    BenchProgram program;
    ScriptedMessages messages;
    std::unique_ptr<JobPipeline> pipeline;

    explicit Bench(QString benchFolder) : folder(std::move(benchFolder)) {
        pipeline = makeBenchPipeline(program, messages, folder);
    }

    JobSettings job(const SourceClip& clip, const QString& source, const QString& megabytes,
                    bool keepTemporaryFiles) const {
        JobSettings job = benchJob(clip, source, folder, runner, megabytes);
        job.turbo = turbo;
        job.del_temp = !keepTemporaryFiles;
        return job;
    }

    // Runs the job to its end; fails the bench unless it ends "done".
    // The job's time, its programs' CPU time and the output's size.
    EncodeResult run(const JobSettings& job) {
        const QString jobName = QFileInfo(job.output).completeBaseName();
        const QString jobFile =
            QDir(folder).filePath(QStringLiteral("Jobs/") + jobName + QStringLiteral(".job"));
        QString error;
        if (!writeJobFile(jobFile, job, &error)) {
            fail(error);
        }
        QFile::remove(job.output);
        program.setRow(jobName);
        const double cpuStart = cpuSecondsOfChildren();
        QElapsedTimer timer;
        timer.start();
        pipeline->startJob(jobFile);
        // Sleeps in the event loop between looks, leaving the processor to the job's programs.
        while (pipeline->driver().jobRunning() || pipeline->driver().anyRunning()) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const EncodeResult timing{{timer.elapsed() / 1000.0, cpuSecondsOfChildren() - cpuStart, 0},
                                  QFileInfo(job.output).size()};
        if (program.status() != u"done") {
            fail(QStringLiteral("the job on %1 ended %2; see %3")
                     .arg(job.source, program.status(), pipeline->driver().log().filePath()));
        }
        return timing;
    }
};

// What a probe job tells of a clip: the first pass's output and the room the audio takes.
struct ClipFacts {
    qint64 firstPassBytes = 0;
    qint64 audioAndOverhead = 0; // the source's size less its video stream
};

ClipFacts probeClip(Bench& bench, const SourceClip& clip, const QString& source) {
    // Any target: the first pass does not depend on it.
    const JobSettings job = bench.job(clip, source, QStringLiteral("100"), true);
    bench.run(job);
    QString error;
    const std::optional<XvidStatsSummary> stats =
        readXvidStatsFile(job.temp_dir + QStringLiteral("/1pass.stats"), &error);
    if (!stats) {
        fail(error);
    }
    ClipFacts facts;
    facts.firstPassBytes = stats->bytes;
    facts.audioAndOverhead =
        QFileInfo(source).size() - QFileInfo(job.temp_dir + QStringLiteral("/video.avi")).size();
    QDir(job.temp_dir).removeRecursively();
    return facts;
}

// The target in megabytes (three decimals, as a user might type it) whose video part is the
// fraction of the first pass's output.
QString targetFor(const ClipFacts& facts, double fraction) {
    const double bytes = fraction * double(facts.firstPassBytes) + double(facts.audioAndOverhead);
    return QString::number(bytes / 1048576.0, 'f', 3);
}

struct Accuracy {
    int targets = 0;
    int withinOne = 0;
    int withinTwo = 0;
    double worst = 0;
};

void measureClip(Bench& bench, const SourceClip& clip, const std::vector<double>& fractions,
                 int rounds, Accuracy& accuracy, std::vector<double>& ratios) {
    const QString source = ensureSourceClip(bench.folder, clip);
    const ClipFacts facts = probeClip(bench, clip, source);
    std::printf("%s: %d frames, audio %s, source %lld bytes, first pass %lld bytes, audio and "
                "overhead %lld bytes\n",
                qPrintable(clip.name), clip.frames(), qPrintable(clip.audio.join(u'+')),
                static_cast<long long>(QFileInfo(source).size()),
                static_cast<long long>(facts.firstPassBytes),
                static_cast<long long>(facts.audioAndOverhead));
    std::fflush(stdout);

    for (double fraction : fractions) {
        const QString megabytes = targetFor(facts, fraction);
        const double target = megabytes.toDouble() * 1048576.0;
        const EncodeResult job = bench.run(bench.job(clip, source, megabytes, false));
        const double deviation = 100.0 * (double(job.bytes) / target - 1.0);
        std::printf("  video part %3.0f%% of pass 1: target %s MB = %.0f bytes, output %lld "
                    "bytes, %+6.2f%%, job %.1f s\n",
                    fraction * 100, qPrintable(megabytes), target,
                    static_cast<long long>(job.bytes), deviation, job.time.wall);
        std::fflush(stdout);
        accuracy.targets += 1;
        accuracy.withinOne += std::fabs(deviation) <= 1.0 ? 1 : 0;
        accuracy.withinTwo += std::fabs(deviation) <= 2.0 ? 1 : 0;
        accuracy.worst = std::max(accuracy.worst, std::fabs(deviation));
    }

    // Speed at the middle of the range: the same video part for ffmpeg, as a bitrate.
    const double fraction = 0.5;
    const QString megabytes = targetFor(facts, fraction);
    const qint64 bitrate =
        std::llround(fraction * double(facts.firstPassBytes) * 8.0 / double(clip.seconds));
    FfmpegTwoPass encode;
    encode.source = source;
    encode.folder = bench.folder;
    encode.videoBitrate = bitrate;
    encode.audio = clip.audio.isEmpty() ? QStringList{} : QStringList{"-c:a", "copy"};
    std::vector<double> oursWall, oursCpu, ffWall, ffCpu, toolsWall, toolsCpu;
    EncodeResult ours;
    EncodeResult ff;
    for (int round = 0; round < rounds; ++round) {
        ours = bench.run(bench.job(clip, source, megabytes, false));
        encode.tools = FfmpegTools::Defaults;
        ff = runFfmpegTwoPass(encode);
        encode.tools = FfmpegTools::JobTools;
        const EncodeResult withTools = runFfmpegTwoPass(encode);
        oursWall.push_back(ours.time.wall);
        oursCpu.push_back(ours.time.cpu);
        ffWall.push_back(ff.time.wall);
        ffCpu.push_back(ff.time.cpu);
        toolsWall.push_back(withTools.time.wall);
        toolsCpu.push_back(withTools.time.cpu);
        std::printf("  round %d: job %.1f s (cpu %.1f), ffmpeg defaults %.1f s (cpu %.1f), ffmpeg "
                    "with the job's tools %.1f s (cpu %.1f)\n",
                    round + 1, ours.time.wall, ours.time.cpu, ff.time.wall, ff.time.cpu,
                    withTools.time.wall, withTools.time.cpu);
        std::fflush(stdout);
    }
    const double ratio = median(oursWall) / median(ffWall);
    ratios.push_back(ratio);
    std::printf("  speed at %s MB (video %lld bit/s): job wall %.1f s vs ffmpeg defaults %.1f s = "
                "%.2fx, cpu %.1f s vs %.1f s = %.2fx; files %lld vs %lld bytes\n",
                qPrintable(megabytes), static_cast<long long>(bitrate), median(oursWall),
                median(ffWall), ratio, median(oursCpu), median(ffCpu),
                median(oursCpu) / median(ffCpu), static_cast<long long>(ours.bytes),
                static_cast<long long>(ff.bytes));
    std::printf("  against ffmpeg with the job's tools: job wall %.1f s vs %.1f s = %.2fx, cpu "
                "%.1f s vs %.1f s = %.2fx\n",
                median(oursWall), median(toolsWall), median(oursWall) / median(toolsWall),
                median(oursCpu), median(toolsCpu), median(oursCpu) / median(toolsCpu));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QString folder = QStringLiteral("/tmp/ombrel-bench-job");
    int rounds = 3;
    std::vector<double> fractions{1.0, 0.6, 0.3};
    if (const qsizetype at = arguments.indexOf("--folder"); at >= 0 && at + 1 < arguments.size()) {
        folder = arguments[at + 1];
    }
    if (const qsizetype at = arguments.indexOf("--rounds"); at >= 0 && at + 1 < arguments.size()) {
        rounds = std::max(1, arguments[at + 1].toInt());
    }
    if (const qsizetype at = arguments.indexOf("--fractions");
        at >= 0 && at + 1 < arguments.size()) {
        fractions.clear();
        for (const QString& part : arguments[at + 1].split(u',')) {
            const double fraction = part.toDouble();
            if (fraction < 0.25 || fraction > 1.0) {
                fail(QStringLiteral("a fraction lies between 0.25 and 1: %1").arg(part));
            }
            fractions.push_back(fraction);
        }
    }
    folder = QDir(folder).absolutePath();
    QDir().mkpath(folder);
    // The codec's settings and VirtualDubMod's preferences stay in the bench's folder.
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toUtf8());

    Bench bench(folder);
    bench.turbo = arguments.contains(QStringLiteral("--turbo"));
    if (const qsizetype at = arguments.indexOf("--runner"); at >= 0 && at + 1 < arguments.size()) {
        bench.runner = QFileInfo(arguments[at + 1]).absoluteFilePath();
    }
    const bool sameWork = arguments.contains(QStringLiteral("--same-work"));
    if (sameWork) {
        bench.runner = QStringLiteral(OMBREL_PROGRAM_DIR "/bench-same-work/VirtualDubMod");
    }
    std::printf(
        "== Whole jobs (turbo %s%s), %d speed rounds per clip\n", bench.turbo ? "on" : "off",
        sameWork ? "; the codec doing the work of ffmpeg with the job's tools" : "", rounds);
    Accuracy accuracy;
    std::vector<double> ratios;
    const qsizetype clipAt = arguments.indexOf(QStringLiteral("--clip"));
    for (const SourceClip& clip : jobClips()) {
        if (clipAt >= 0 && clipAt + 1 < arguments.size() && clip.name != arguments[clipAt + 1]) {
            continue;
        }
        measureClip(bench, clip, fractions, rounds, accuracy, ratios);
    }
    std::printf("size: %d of %d targets within +-1%%, %d within +-2%%, largest deviation %.2f%%\n",
                accuracy.withinOne, accuracy.targets, accuracy.withinTwo, accuracy.worst);
    std::printf("time against ffmpeg (median wall-clock ratios):");
    for (double ratio : ratios) {
        std::printf(" %.2fx", ratio);
    }
    std::printf("\n");
    return 0;
}
