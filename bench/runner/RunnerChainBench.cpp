// bench_runner: the whole chain of job lists of a job with one MP3 stream (video extraction,
// audio extraction, first pass, second pass, muxing) run through the job-list runner as the
// pipeline runs it, against the ffmpeg program's two-pass libxvid encode of the same clip at the
// same average bitrate with the audio copied: with ffmpeg's default libxvid tools, and with the
// tools of the job's XviD configuration. Rounds alternate; the figures are medians.
//
//   bench_runner [--folder DIR] [--rounds N] [--seconds S] [--target-mb MB] [--codec-threads N]
//
// --codec-threads writes the codec's "num_threads" before each pass takes its state (the job's
// configuration leaves it out, so the codec chooses; see XvidLibrary::defaultThreads).

#include "pipeline/JobLists.h"
#include "platform/Registry.h"
#include "runner/ChildRun.h"
#include "tools/xvid/XviDConfiguration.h"
#include "xvid/XvidLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kRate = 25;

struct Options {
    QString folder = QStringLiteral("/tmp/ombrel-bench-runner");
    int rounds = 3;
    int seconds = 60;
    double targetMb = 10;
    // The codec's "num_threads" value for both passes; none leaves the codec's own choice.
    std::optional<quint32> codecThreads;
};

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "bench_runner: %s\n", qPrintable(text));
    std::exit(1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& item : list) {
        out.push_back(item.toStdString());
    }
    return out;
}

// The border of the encoding script for a picture of w × h: round(|w × 3/4 − h| / 2).
int borderFor(int width, int height) {
    return int(std::nearbyint(std::fabs(width * 3.0 / 4.0 - height) / 2.0));
}

QString ensureClip(const Options& options) {
    const QString path = QDir(options.folder)
                             .filePath(QStringLiteral("source-%1x%2-%3s.avi")
                                           .arg(kWidth)
                                           .arg(kHeight)
                                           .arg(options.seconds));
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    std::fprintf(stderr, "generating %s\n", qPrintable(path));
    const QString partial = path + QStringLiteral(".part.avi");
    const QString video = QStringLiteral("testsrc2=size=%1x%2:rate=%3,noise=alls=3:allf=t")
                              .arg(kWidth)
                              .arg(kHeight)
                              .arg(kRate);
    const ChildRun made = runChild(strings({"ffmpeg", "-v",
                                            "error",  "-y",
                                            "-f",     "lavfi",
                                            "-i",     video,
                                            "-f",     "lavfi",
                                            "-i",     "sine=frequency=440:sample_rate=44100",
                                            "-t",     QString::number(options.seconds),
                                            "-ac",    "2",
                                            "-c:v",   "mpeg4",
                                            "-vtag",  "XVID",
                                            "-q:v",   "3",
                                            "-c:a",   "libmp3lame",
                                            "-b:a",   "128k",
                                            "-f",     "avi",
                                            partial}));
    if (made.exitCode != 0 || !QFile::rename(partial, path)) {
        fail(QStringLiteral("ffmpeg could not generate %1").arg(path));
    }
    return path;
}

struct ChainResult {
    double wall = 0;
    double cpu = 0;
    long peakKilobytes = 0; // the largest of the runner's runs
    qint64 outputBytes = 0;
    qint64 targetKilobytes = 0;
    QString steps; // each runner run's wall and CPU time
};

class OurChain {
public:
    OurChain(const Options& options, QString source, QString xvidVersion)
        : options_(options), source_(std::move(source)), xvidVersion_(std::move(xvidVersion)) {
        runner_ =
            QCoreApplication::applicationDirPath() + QStringLiteral("/VirtualDubMod/VirtualDubMod");
        if (!QFileInfo(runner_).isExecutable()) {
            // Benchmarks are built into bench/runner/ of the build folder.
            runner_ = QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("../../VirtualDubMod/VirtualDubMod"));
        }
    }

    ChainResult run() {
        const QString temp = QDir(options_.folder).filePath(QStringLiteral("film.avi_Ombrel_temp"));
        QDir(temp).removeRecursively();
        QDir().mkpath(temp);
        JobListValues job;
        job.source = source_;
        job.temp_dir = temp;
        job.output = QDir(options_.folder).filePath(QStringLiteral("film.avi"));
        job.VDM_version = QStringLiteral("1.5.10.2");
        job.frames = qint64(options_.seconds) * kRate;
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
            const ChildRun run = runChild(strings({runner_, QStringLiteral("/s") + path, "/x"}));
            if (run.exitCode != 0) {
                fail(QStringLiteral("the runner failed on %1").arg(path));
            }
            result.cpu += run.cpuSeconds;
            result.peakKilobytes = std::max(result.peakKilobytes, run.peakKilobytes);
            result.steps += QStringLiteral(" %1 %2/%3")
                                .arg(QString::fromLatin1(name).section(u'.', 0, 0))
                                .arg(run.wallSeconds, 0, 'f', 1)
                                .arg(run.cpuSeconds, 0, 'f', 1);
        };

        const auto start = std::chrono::steady_clock::now();
        step(demuxVideoJobListName, demuxVideoJobList(job));
        step(demuxAudioJobListName, demuxAudioJobList(job, QStringLiteral("0"), job.audio1));

        // The size analysis of a job whose audio is not converted.
        const double audioAndOverhead = double(
            QFileInfo(source_).size() - QFileInfo(temp + QStringLiteral("/video.avi")).size());
        result.targetKilobytes =
            qint64(std::nearbyint(options_.targetMb * 1024 - audioAndOverhead / 1024));

        QFile script(temp + QStringLiteral("/script.avs"));
        const int border = borderFor(kWidth, kHeight);
        if (!script.open(QIODevice::WriteOnly) ||
            script.write(QStringLiteral("AVISource(\"%1/video.avi\", audio=false)\r\n"
                                        "AddBorders(0,%2,0,%2)\r\n")
                             .arg(temp)
                             .arg(border)
                             .toUtf8()) < 0) {
            fail(QStringLiteral("cannot write the script"));
        }
        script.close();

        Registry registry(RegistryRoot::CurrentUser);
        XviDPassValues pass;
        pass.stats = temp + QStringLiteral("/1pass.stats");
        XviD_settings(registry, true, xvidVersion_);
        XviD_pass_settings(registry, pass);
        setThreads(registry);
        step(firstPassJobListName, passJobList(job, 1, XviD_comp_data(QStringLiteral("xvid"))));

        pass.mode = 2;
        pass.desired_size = result.targetKilobytes;
        XviD_settings(registry, true, xvidVersion_);
        XviD_pass_settings(registry, pass);
        setThreads(registry);
        step(secondPassJobListName, passJobList(job, 2, XviD_comp_data(QStringLiteral("xvid"))));

        step(muxJobListName, muxJobList(job));
        result.wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.outputBytes = QFileInfo(job.output).size();
        return result;
    }

private:
    void setThreads(Registry& registry) const {
        if (options_.codecThreads) {
            registry.writeDWord(QString::fromLatin1(kXviDRegistryKey),
                                QStringLiteral("num_threads"), *options_.codecThreads);
        } else {
            registry.deleteValue(QString::fromLatin1(kXviDRegistryKey),
                                 QStringLiteral("num_threads"));
        }
    }

    const Options& options_;
    QString source_;
    QString xvidVersion_;
    QString runner_;
};

// The XviD tools of the job's configuration as ffmpeg's libxvid options: motion search 6, VHQ,
// one B-frame with its quantizer ratio and offset, key frames at most 300 frames apart,
// quantizers from 1, four motion vectors and AC prediction.
const QStringList kJobTools{"-me_quality", "6",   "-mbd",       "rd",      "-bf", "1",
                            "-b_qfactor",  "1.5", "-b_qoffset", "1",       "-g",  "300",
                            "-qmin",       "1",   "-flags",     "+mv4+aic"};

ChainResult ffmpegTwoPass(const Options& options, const QString& source, qint64 targetKilobytes,
                          const QStringList& tools) {
    const double seconds = options.seconds;
    const qint64 bitrate = std::llround(double(targetKilobytes) * 1024 * 8 / seconds);
    const QString log = QDir(options.folder).filePath(QStringLiteral("ffmpeg-pass"));
    const QString output = QDir(options.folder).filePath(QStringLiteral("ffmpeg.avi"));
    const int border = borderFor(kWidth, kHeight);
    const QString pad =
        QStringLiteral("pad=%1:%2:0:%3").arg(kWidth).arg(kHeight + 2 * border).arg(border);
    ChainResult result;
    const auto start = std::chrono::steady_clock::now();
    for (int passNumber : {1, 2}) {
        QStringList arguments{"ffmpeg", "-v", "error", "-y", "-i", source, "-vf", pad};
        arguments << "-c:v"
                  << "libxvid"
                  << "-b:v" << QString::number(bitrate) << tools;
        arguments << "-pass" << QString::number(passNumber) << "-passlogfile" << log;
        arguments << (passNumber == 1 ? QStringList{"-an", "-f", "null", "-"}
                                      : QStringList{"-c:a", "copy", "-f", "avi", output});
        const ChildRun run = runChild(strings(arguments));
        if (run.exitCode != 0) {
            fail(QStringLiteral("ffmpeg pass %1 failed").arg(passNumber));
        }
        result.cpu += run.cpuSeconds;
        result.peakKilobytes = std::max(result.peakKilobytes, run.peakKilobytes);
    }
    result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.outputBytes = QFileInfo(output).size();
    return result;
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
    const QString source = ensureClip(options);
    OurChain ours(options, source, library->versionText());

    std::printf("== Job chain on %dx%d, %d s, one MP3 stream, target %.2f MB, %d rounds, codec "
                "threads %s\n",
                kWidth, kHeight, options.seconds, options.targetMb, options.rounds,
                options.codecThreads ? qPrintable(QString::number(*options.codecThreads))
                                     : "as the codec chooses");
    std::vector<double> oursWall, oursCpu, ffWall, ffCpu, toolsWall, toolsCpu, peaks, sizes,
        ffSizes;
    ChainResult last;
    for (int round = 0; round < options.rounds; ++round) {
        last = ours.run();
        const ChainResult ff = ffmpegTwoPass(options, source, last.targetKilobytes, {});
        const ChainResult withTools =
            ffmpegTwoPass(options, source, last.targetKilobytes, kJobTools);
        oursWall.push_back(last.wall);
        oursCpu.push_back(last.cpu);
        ffWall.push_back(ff.wall);
        ffCpu.push_back(ff.cpu);
        peaks.push_back(double(last.peakKilobytes) / 1024);
        sizes.push_back(double(last.outputBytes));
        ffSizes.push_back(double(ff.outputBytes));
        toolsWall.push_back(withTools.wall);
        toolsCpu.push_back(withTools.cpu);
        std::printf("  round %d: chain %.1f s (cpu %.1f, runner peak %.1f MB, %lld bytes), "
                    "ffmpeg %.1f s (cpu %.1f, %lld bytes), ffmpeg with the job's tools %.1f s "
                    "(cpu %.1f)\n",
                    round + 1, last.wall, last.cpu, double(last.peakKilobytes) / 1024,
                    static_cast<long long>(last.outputBytes), ff.wall, ff.cpu,
                    static_cast<long long>(ff.outputBytes), withTools.wall, withTools.cpu);
        std::printf("    chain steps (wall/cpu s):%s\n", qPrintable(last.steps));
        std::fflush(stdout);
    }
    const double aimed = options.targetMb * 1048576;
    std::printf("XviD target size %lld KB (the job's numbers), average video bitrate %.0f bit/s\n",
                static_cast<long long>(last.targetKilobytes),
                double(last.targetKilobytes) * 1024 * 8 / options.seconds);
    std::printf("time       chain %6.1f s vs ffmpeg %6.1f s = %.2fx (limit 1.25x)   cpu %6.1f s "
                "vs %6.1f s = %.2fx\n",
                median(oursWall), median(ffWall), median(oursWall) / median(ffWall),
                median(oursCpu), median(ffCpu), median(oursCpu) / median(ffCpu));
    std::printf("same tools chain %6.1f s vs ffmpeg %6.1f s = %.2fx                cpu %6.1f s "
                "vs %6.1f s = %.2fx\n",
                median(oursWall), median(toolsWall), median(oursWall) / median(toolsWall),
                median(oursCpu), median(toolsCpu), median(oursCpu) / median(toolsCpu));
    std::printf("size       chain %.0f bytes vs aimed %.0f bytes = %+.2f%% (limit +-2%%); ffmpeg "
                "%.0f bytes = %+.2f%%\n",
                median(sizes), aimed, (median(sizes) / aimed - 1) * 100, median(ffSizes),
                (median(ffSizes) / aimed - 1) * 100);
    std::printf("memory     runner peak %.1f MB (limit 200 MB)\n", median(peaks));
    return 0;
}
