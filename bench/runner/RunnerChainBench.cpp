// bench_runner: the whole chain of job lists of a job with one MP3 stream (video extraction,
// audio extraction, first pass, second pass, muxing) run through the job-list runner as the
// pipeline runs it, against the ffmpeg program's two-pass libxvid encode of the same clip at the
// same average bitrate with the audio copied. Two comparisons, rounds alternating, medians:
//   the job's configuration  the chain with the job's fixed XviD configuration against ffmpeg's
//                            default libxvid tools, which do less work;
//   the same work            the chain with the codec values that make it do what ffmpeg's
//                            nearest options to the job's tools do, against ffmpeg with those.
//
//   bench_runner [--folder DIR] [--rounds N] [--seconds S] [--target-mb MB] [--codec-threads N]
//
// --codec-threads writes the codec's "num_threads" before each pass takes its state (the job's
// configuration leaves it out, so the codec chooses; see XvidLibrary::defaultThreads).

#include "pipeline/JobLists.h"
#include "registry/Registry.h"
#include "support/BenchSupport.h"
#include "support/FfmpegReference.h"
#include "support/SourceClips.h"
#include "tools/xvid/XvidConfiguration.h"
#include "xvid/XvidLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

struct Options {
    QString folder = QStringLiteral("/tmp/ombrel-bench-runner");
    int rounds = 3;
    int seconds = 60;
    double targetMb = 10;
    // The codec's "num_threads" value for both passes; none leaves the codec's own choice.
    std::optional<quint32> codecThreads;
};

// The border of the encoding script for a picture of w × h: round(|w × 3/4 − h| / 2).
int borderFor(int width, int height) {
    return int(std::nearbyint(std::fabs(width * 3.0 / 4.0 - height) / 2.0));
}

struct ChainResult {
    Timing time; // its peak is the largest of the runner's runs
    qint64 outputBytes = 0;
    qint64 targetKilobytes = 0;
    QString steps; // each runner run's wall and CPU time
};

class OurChain {
public:
    OurChain(const Options& options, const SourceClip& clip, QString source, QString xvidVersion)
        : options_(options), clip_(clip), source_(std::move(source)),
          xvidVersion_(std::move(xvidVersion)) {
        runner_ =
            QCoreApplication::applicationDirPath() + QStringLiteral("/VirtualDubMod/VirtualDubMod");
        if (!QFileInfo(runner_).isExecutable()) {
            // Benchmarks are built into bench/runner/ of the build folder.
            runner_ = QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("../../VirtualDubMod/VirtualDubMod"));
        }
    }

    // The chain with the job's XviD configuration, or with the codec values of ffmpeg's nearest
    // tools written over it.
    ChainResult run(bool sameWorkAsFfmpeg) {
        const QString temp = QDir(options_.folder).filePath(QStringLiteral("film.avi_Ombrel_temp"));
        QDir(temp).removeRecursively();
        QDir().mkpath(temp);
        JobListValues job;
        job.source = source_;
        job.workingFolder = temp;
        job.output = QDir(options_.folder).filePath(QStringLiteral("film.avi"));
        job.vdmVersion = QStringLiteral("1.5.10.2");
        job.frames = clip_.frames();
        job.firstAudio = true;
        job.audio1 = QStringLiteral("mp3");
        QFile::remove(job.output);

        ChainResult result;
        auto step = [&](const char* name, const QStringList& lines) {
            const QString path = QDir(temp).filePath(QString::fromLatin1(name));
            QString error;
            if (!writeJobList(path, lines, &error)) {
                fail(error);
            }
            const ChildRun run = runOrFail({runner_, QStringLiteral("/s") + path, "/x"});
            result.time.add(run);
            result.steps += QStringLiteral(" %1 %2/%3")
                                .arg(QString::fromLatin1(name).section(u'.', 0, 0))
                                .arg(run.wall, 0, 'f', 1)
                                .arg(run.cpu, 0, 'f', 1);
        };

        step(demuxVideoJobListName, demuxVideoJobList(job));
        step(demuxAudioJobListName, demuxAudioJobList(job, QStringLiteral("0"), job.audio1));

        // The size analysis of a job whose audio is not converted.
        const double audioAndOverhead = double(
            QFileInfo(source_).size() - QFileInfo(temp + QStringLiteral("/video.avi")).size());
        result.targetKilobytes =
            qint64(std::nearbyint(options_.targetMb * 1024 - audioAndOverhead / 1024));

        QFile script(temp + QStringLiteral("/script.avs"));
        const int border = borderFor(clip_.width, clip_.height);
        if (!script.open(QIODevice::WriteOnly) ||
            script.write(QStringLiteral("AVISource(\"%1/video.avi\", audio=false)\r\n"
                                        "AddBorders(0,%2,0,%2)\r\n")
                             .arg(temp)
                             .arg(border)
                             .toUtf8()) < 0) {
            fail(QStringLiteral("cannot write the script"));
        }
        script.close();

        XvidPassValues pass;
        pass.stats = temp + QStringLiteral("/1pass.stats");
        step(firstPassJobListName, passJobList(job, 1, codecState(pass, sameWorkAsFfmpeg)));
        pass.mode = 2;
        pass.desired_size = result.targetKilobytes;
        step(secondPassJobListName, passJobList(job, 2, codecState(pass, sameWorkAsFfmpeg)));

        step(muxJobListName, muxJobList(job));
        result.outputBytes = QFileInfo(job.output).size();
        return result;
    }

private:
    // The pass's settings written as the pipeline writes them, then the bench's own values.
    QString codecState(const XvidPassValues& pass, bool sameWorkAsFfmpeg) const {
        Registry registry(RegistryRoot::CurrentUser);
        const QString key = QString::fromLatin1(kXvidRegistryKey);
        writeXvidSettings(registry, true, xvidVersion_);
        writeXvidPassSettings(registry, pass);
        if (sameWorkAsFfmpeg) {
            for (const auto& [name, value] : codecValuesOfJobTools()) {
                registry.writeDWord(key, name, value);
            }
        }
        if (options_.codecThreads) {
            registry.writeDWord(key, QStringLiteral("num_threads"), *options_.codecThreads);
        } else {
            registry.deleteValue(key, QStringLiteral("num_threads"));
        }
        return xvidCompData(QStringLiteral("xvid"));
    }

    const Options& options_;
    const SourceClip& clip_;
    QString source_;
    QString xvidVersion_;
    QString runner_;
};

EncodeResult ffmpegTwoPass(const Options& options, const SourceClip& clip, const QString& source,
                           qint64 targetKilobytes, FfmpegTools tools) {
    const int border = borderFor(clip.width, clip.height);
    FfmpegTwoPass encode;
    encode.source = source;
    encode.folder = options.folder;
    encode.videoBitrate = std::llround(double(targetKilobytes) * 1024 * 8 / clip.seconds);
    encode.videoFilter =
        QStringLiteral("pad=%1:%2:0:%3").arg(clip.width).arg(clip.height + 2 * border).arg(border);
    encode.audio = {"-c:a", "copy"};
    encode.tools = tools;
    return runFfmpegTwoPass(encode);
}

Options parseOptions(const QStringList& arguments) {
    Options options;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == u"--folder") {
            options.folder = value;
        } else if (name == u"--rounds") {
            options.rounds = std::max(1, value.toInt());
        } else if (name == u"--seconds") {
            options.seconds = std::max(1, value.toInt());
        } else if (name == u"--target-mb") {
            options.targetMb = value.toDouble();
        } else if (name == u"--codec-threads") {
            options.codecThreads = value.toUInt();
        } else {
            fail(QStringLiteral("unknown option %1").arg(name));
        }
    }
    return options;
}

struct Series {
    std::vector<double> wall, cpu;
    void add(const Timing& time) {
        wall.push_back(time.wall);
        cpu.push_back(time.cpu);
    }
};

void printRatio(const char* what, const Series& ours, const Series& theirs, const char* limit) {
    std::printf("%-26s chain %5.1f s vs ffmpeg %5.1f s = %.2fx %-14s cpu %5.1f s vs %5.1f s = "
                "%.2fx\n",
                what, median(ours.wall), median(theirs.wall),
                median(ours.wall) / median(theirs.wall), limit, median(ours.cpu),
                median(theirs.cpu), median(ours.cpu) / median(theirs.cpu));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const Options options = parseOptions(application.arguments().mid(1));
    QDir().mkpath(options.folder);
    // The codec's registry settings and the runners that read them stay in the bench's folder.
    const QString config = QDir(options.folder).filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", config.toUtf8());

    QString error;
    const auto library = XvidLibrary::loadDefault(&error);
    if (!library) {
        fail(error);
    }
    SourceClip clip;
    clip.name = QStringLiteral("source-720x576-%1s-mp3").arg(options.seconds);
    clip.seconds = options.seconds;
    clip.audio = QStringList{"mp3"};
    const QString source = ensureSourceClip(options.folder, clip);
    OurChain ours(options, clip, source, library->versionText());

    std::printf("== Job chain on %dx%d, %d s, one MP3 stream, target %.2f MB, %d rounds, codec "
                "threads %s\n",
                clip.width, clip.height, clip.seconds, options.targetMb, options.rounds,
                options.codecThreads ? qPrintable(QString::number(*options.codecThreads))
                                     : "as the codec chooses");
    Series jobChain, ffDefaults, sameWorkChain, ffJobTools;
    std::vector<double> peaks, sizes, ffSizes;
    ChainResult last;
    for (int round = 0; round < options.rounds; ++round) {
        last = ours.run(false);
        const EncodeResult ff =
            ffmpegTwoPass(options, clip, source, last.targetKilobytes, FfmpegTools::Defaults);
        const ChainResult same = ours.run(true);
        const EncodeResult ffTools =
            ffmpegTwoPass(options, clip, source, last.targetKilobytes, FfmpegTools::JobTools);
        jobChain.add(last.time);
        ffDefaults.add(ff.time);
        sameWorkChain.add(same.time);
        ffJobTools.add(ffTools.time);
        peaks.push_back(double(last.time.peakKilobytes) / 1024);
        sizes.push_back(double(last.outputBytes));
        ffSizes.push_back(double(ff.bytes));
        std::printf("  round %d: chain %.1f s (cpu %.1f, runner peak %.1f MB, %lld bytes), "
                    "ffmpeg defaults %.1f s (cpu %.1f, %lld bytes); same work: chain %.1f s "
                    "(cpu %.1f), ffmpeg %.1f s (cpu %.1f)\n",
                    round + 1, last.time.wall, last.time.cpu,
                    double(last.time.peakKilobytes) / 1024,
                    static_cast<long long>(last.outputBytes), ff.time.wall, ff.time.cpu,
                    static_cast<long long>(ff.bytes), same.time.wall, same.time.cpu,
                    ffTools.time.wall, ffTools.time.cpu);
        std::printf("    chain steps (wall/cpu s):%s\n    same-work steps:%s\n",
                    qPrintable(last.steps), qPrintable(same.steps));
        std::fflush(stdout);
    }
    const double aimed = options.targetMb * 1048576;
    std::printf("XviD target size %lld KB (the job's numbers), average video bitrate %.0f bit/s\n",
                static_cast<long long>(last.targetKilobytes),
                double(last.targetKilobytes) * 1024 * 8 / options.seconds);
    printRatio("time, the same work", sameWorkChain, ffJobTools, "(limit 1.25x)");
    printRatio("time, job's configuration", jobChain, ffDefaults, "(ffmpeg lighter)");
    std::printf("size       chain %.0f bytes vs aimed %.0f bytes = %+.2f%% (limit +-2%%); ffmpeg "
                "%.0f bytes = %+.2f%%\n",
                median(sizes), aimed, (median(sizes) / aimed - 1) * 100, median(ffSizes),
                (median(ffSizes) / aimed - 1) * 100);
    std::printf("memory     runner peak %.1f MB (limit 200 MB)\n", median(peaks));
    return 0;
}
