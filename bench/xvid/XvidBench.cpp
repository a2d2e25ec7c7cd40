// Figures of the XviD driver, side by side in one run:
//   size accuracy  the second pass's AVI video stream against desired_size × 1024 bytes, on
//                  generated clips, at desired sizes from the whole to a quarter of the first
//                  pass's output, and outside that range
//   speed          the two passes on a 720×576 clip against the ffmpeg program's two-pass
//                  libxvid encode at the same average bitrate (medians of interleaved rounds)
//
//   bench_xvid [--folder DIR] [--accuracy] [--speed] [--rounds N]
// Without --accuracy or --speed both run. Clips are generated once into DIR
// (default /tmp/ombrel-bench-xvid).

#include "support/BenchSupport.h"
#include "support/FfmpegReference.h"
#include "xvid/BenchClips.h"
#include "xvid/XvidBenchEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

// Runs one XviD pass, writing an AVI only when `avi` is given. It calls fail when the settings are
// absent or the pass reports an error, and otherwise returns the result.
PassResult pass(const QString& clip, const std::optional<XvidSettings>& settings,
                const QString& avi = {}) {
    if (!settings) {
        fail(QStringLiteral("no settings"));
    }
    PassResult result = runXvidPass(clip, *settings, avi);
    if (!result.ok) {
        fail(result.error);
    }
    return result;
}

// Totals only for counted (in-range) targets, gathered across every clip passed the same Sweep.
struct Sweep {
    int inRange = 0;
    int withinOnePercent = 0;
    double worst = 0;
};

void sweepClip(const QString& folder, const BenchClip& clip, const std::vector<double>& inRange,
               const std::vector<double>& outside, BenchConfiguration& configuration,
               Sweep& sweep) {
    const QString path = ensureClip(folder, clip);
    if (path.isEmpty()) {
        fail(QStringLiteral("ffmpeg could not generate %1").arg(clip.fileName()));
    }
    const QString stats = QDir(folder).filePath(clip.name + QStringLiteral(".stats"));
    // One first pass per clip writes the statistics file that every second pass below reads; its
    // AVI stream size sets all the targets.
    const PassResult first = pass(path, configuration.pass(1, 0, stats));
    std::printf("%s: %d frames, first pass %lld bytes (AVI stream), %.1f s\n",
                qPrintable(clip.name), first.frames, static_cast<long long>(first.aviStreamBytes),
                first.wallSeconds);
    // In-range fractions are flagged as counted. Outside ones are printed but never enter the
    // totals.
    std::vector<std::pair<double, bool>> targets;
    for (double fraction : inRange) {
        targets.emplace_back(fraction, true);
    }
    for (double fraction : outside) {
        targets.emplace_back(fraction, false);
    }
    for (const auto& [fraction, counted] : targets) {
        // The target is in KB of 1024 bytes: a first pass of 10,240,000 bytes at 0.6 gives 6000.
        const qint64 desired = std::llround(fraction * double(first.aviStreamBytes) / 1024.0);
        const PassResult second = pass(path, configuration.pass(2, desired, stats));
        // This is a signed percentage: 6,205,440 bytes against 6000 × 1024 = 6,144,000 gives
        // +1.00%, which still counts as within.
        const double deviation = 100.0 * (double(second.aviStreamBytes) / (desired * 1024.0) - 1.0);
        const bool within = std::fabs(deviation) <= 1.0;
        std::printf("  %-5s %4.0f%% of pass 1  desired %8lld KB  got %10lld bytes  %+6.2f%%  %s\n",
                    counted ? "range" : "out", fraction * 100, static_cast<long long>(desired),
                    static_cast<long long>(second.aviStreamBytes), deviation,
                    within ? "within 1%" : "MISSES");
        // Flushed per target so progress shows during long encodes even when stdout is piped.
        std::fflush(stdout);
        if (counted) {
            sweep.inRange += 1;
            sweep.withinOnePercent += within ? 1 : 0;
            sweep.worst = std::max(sweep.worst, std::fabs(deviation));
        }
    }
}

void accuracy(const QString& folder) {
    BenchConfiguration configuration;
    std::printf("== Size accuracy: second pass's AVI video stream against desired_size x 1024\n");
    // These fractions run from the whole first pass down to a quarter. The fractions 1.5, 0.12 and
    // 0.06 passed below lie outside that range.
    const std::vector<double> inRange{1.0, 0.8, 0.6, 0.45, 0.35, 0.25};
    Sweep sweep;
    for (const BenchClip& clip : accuracyClips()) {
        sweepClip(folder, clip, inRange, {1.5, 0.12, 0.06}, configuration, sweep);
    }
    Sweep heavy;
    // With no in-range fractions, this sweep's totals stay zero, and the summary line reports only
    // the ordinary clips.
    sweepClip(folder, heavyNoiseClip(), {}, {1.0, 0.5, 0.25, 0.1}, configuration, heavy);
    std::printf("in range: %d of %d targets within +-1%%, largest deviation %.2f%%\n",
                sweep.withinOnePercent, sweep.inRange, sweep.worst);
}

EncodeResult ffmpegTwoPass(const QString& clip, const QString& folder, qint64 bitrate,
                           FfmpegTools tools) {
    FfmpegTwoPass encode;
    encode.source = clip;
    encode.folder = folder;
    encode.videoBitrate = bitrate;
    encode.tools = tools;
    return runFfmpegTwoPass(encode);
}

// Both passes write into the folder, overwriting the previous round's files. Their wall and CPU
// times are summed, the time's third member is left 0, and the bytes are the whole second-pass
// file, not just its video stream.
EncodeResult oursTwoPass(const QString& clip, const QString& folder, const XvidSettings& first,
                         const XvidSettings& second) {
    const PassResult one = pass(clip, first, QDir(folder).filePath("ours-pass1.avi"));
    const PassResult two = pass(clip, second, QDir(folder).filePath("ours-pass2.avi"));
    return {{one.wallSeconds + two.wallSeconds, one.cpuSeconds + two.cpuSeconds, 0},
            QFileInfo(QDir(folder).filePath("ours-pass2.avi")).size()};
}

void speed(const QString& folder, int rounds) {
    const BenchClip clip = speedClip();
    const QString path = ensureClip(folder, clip);
    if (path.isEmpty()) {
        fail(QStringLiteral("ffmpeg could not generate %1").arg(clip.fileName()));
    }
    BenchConfiguration configuration;
    const QString stats = QDir(folder).filePath(QStringLiteral("speed.stats"));
    const std::optional<XvidSettings> first = configuration.pass(1, 0, stats);
    // A probe first pass outside the rounds fixes the target. Each round then reruns both passes
    // itself.
    const PassResult probe = pass(path, first);
    // The target is half the probe's stream: a stream of 10,240,000 bytes gives 5000 KB. Over 20 s
    // that is 5000 × 1024 × 8 / 20 = 2,048,000 bit/s for ffmpeg.
    const qint64 desired = std::llround(0.5 * double(probe.aviStreamBytes) / 1024.0);
    const std::optional<XvidSettings> second = configuration.pass(2, desired, stats);
    // The duration comes from frame count over rate: 500 frames at 25 gives 20 s.
    const double seconds = probe.frames / clip.framesPerSecond();
    const qint64 bitrate = std::llround(desired * 1024.0 * 8.0 / seconds);

    // The same library with lighter tools, close to ffmpeg's defaults (motion search 4, no VHQ,
    // no B-frames): what the driver itself costs.
    XvidSettings lightFirst = *first;
    XvidSettings lightSecond = *second;
    // Copies of the job's settings, changed identically for both passes, so the two configurations
    // differ only in these fields.
    for (XvidSettings* light : {&lightFirst, &lightSecond}) {
        light->motion_search = 4;
        light->vhq_mode = 0;
        light->vhq_bframe = 0;
        light->use_bvop = 0;
        light->chromame = 0;
        light->turbo = 0;
    }
    std::printf("== Speed: two passes on %s (%d frames), desired %lld KB = %lld bit/s, %d rounds\n",
                qPrintable(clip.name), probe.frames, static_cast<long long>(desired),
                static_cast<long long>(bitrate), rounds);
    std::vector<double> oursWall, oursCpu, ffWall, ffCpu, lightWall, lightCpu, heavyWall, heavyCpu;
    EncodeResult ours, ff, light, heavy;
    // The four encodes alternate within each round, so a busy moment of the machine weighs on all
    // of them.
    for (int round = 0; round < rounds; ++round) {
        ours = oursTwoPass(path, folder, *first, *second);
        ff = ffmpegTwoPass(path, folder, bitrate, FfmpegTools::Defaults);
        light = oursTwoPass(path, folder, lightFirst, lightSecond);
        heavy = ffmpegTwoPass(path, folder, bitrate, FfmpegTools::JobTools);
        oursWall.push_back(ours.time.wall);
        oursCpu.push_back(ours.time.cpu);
        ffWall.push_back(ff.time.wall);
        ffCpu.push_back(ff.time.cpu);
        lightWall.push_back(light.time.wall);
        lightCpu.push_back(light.time.cpu);
        heavyWall.push_back(heavy.time.wall);
        heavyCpu.push_back(heavy.time.cpu);
        std::printf("  round %d: ours %.1f s (cpu %.1f), ffmpeg %.1f s (cpu %.1f), ours light "
                    "%.1f s (cpu %.1f), ffmpeg heavy %.1f s (cpu %.1f)\n",
                    round + 1, ours.time.wall, ours.time.cpu, ff.time.wall, ff.time.cpu,
                    light.time.wall, light.time.cpu, heavy.time.wall, heavy.time.cpu);
        std::fflush(stdout);
    }
    auto line = [](const char* what, const std::vector<double>& wallA,
                   const std::vector<double>& cpuA, const std::vector<double>& wallB,
                   const std::vector<double>& cpuB) {
        // Each figure is A's median over B's, so a ratio above 1 means A took longer.
        std::printf("%-44s wall %6.1f s vs %6.1f s = %.2fx   cpu %6.1f s vs %6.1f s = %.2fx\n",
                    what, median(wallA), median(wallB), median(wallA) / median(wallB), median(cpuA),
                    median(cpuB), median(cpuA) / median(cpuB));
    };
    line("job settings vs ffmpeg -c:v libxvid defaults", oursWall, oursCpu, ffWall, ffCpu);
    line("light settings vs ffmpeg -c:v libxvid defaults", lightWall, lightCpu, ffWall, ffCpu);
    line("job settings vs ffmpeg with VHQ, B-frame, ME 6", oursWall, oursCpu, heavyWall, heavyCpu);
    // The sizes come from the last round only.
    std::printf("second-pass files: ours %lld bytes, ffmpeg %lld bytes, ours light %lld bytes, "
                "ffmpeg heavy %lld bytes\n",
                static_cast<long long>(ours.bytes), static_cast<long long>(ff.bytes),
                static_cast<long long>(light.bytes), static_cast<long long>(heavy.bytes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // mid(1) drops the program's own name.
    QStringList arguments = application.arguments().mid(1);
    QString folder = QStringLiteral("/tmp/ombrel-bench-xvid");
    int rounds = 3;
    bool runAccuracy = arguments.contains("--accuracy");
    bool runSpeed = arguments.contains("--speed");
    if (!runAccuracy && !runSpeed) {
        runAccuracy = runSpeed = true;
    }
    // A flag without a following value leaves the default in place.
    if (const qsizetype at = arguments.indexOf("--folder"); at >= 0 && at + 1 < arguments.size()) {
        folder = arguments[at + 1];
    }
    if (const qsizetype at = arguments.indexOf("--rounds"); at >= 0 && at + 1 < arguments.size()) {
        // A non-numeric count gives toInt's 0, which is raised to 1.
        rounds = std::max(1, arguments[at + 1].toInt());
    }
    // The folder is created before either step, since clips, statistics and encodes all go there.
    QDir().mkpath(folder);
    if (runAccuracy) {
        accuracy(folder);
    }
    if (runSpeed) {
        speed(folder, rounds);
    }
    return 0;
}
