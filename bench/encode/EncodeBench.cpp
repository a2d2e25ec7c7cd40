// bench_encode: how close `ombrel-cli encode` comes to the target size, and how long it takes
// against the ffmpeg program's own two-pass libxvid encode of the same clip to the same size (the
// audio copied, or converted to MP3 at the same bitrate when the job converts it), with ffmpeg's
// default libxvid tools and with its nearest options to the job's XviD configuration.
//
//   bench_encode [--folder DIR] [--rounds N] [--seconds S] [--keep] [--turbo] [--same-work]
//
// --turbo runs the jobs in XviD's turbo mode. --same-work sets bench-same-work/VirtualDubMod as
// the runner, so that the jobs do the codec work of ffmpeg's nearest options to the job's XviD
// tools. The settings ombrel-cli stores stay in DIR, away from the user's.
//
// The clips are generated once into the folder by the ffmpeg program. Each clip's target puts
// the video at half of what an XviD first pass (fixed quantiser 2) makes of it, so that the
// target lies well inside what the second pass can reach. Rounds alternate between the
// encoders; the figures are medians.

#include "registry/Registry.h"
#include "support/BenchSupport.h"
#include "support/FfmpegReference.h"
#include "support/SourceClips.h"
#include "tools/VirtualDubModSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace ombrel;
using namespace ombrel::bench;

namespace {

constexpr double MB = 1048576.0;

struct Options {
    QString folder = QStringLiteral("/tmp/ombrel-bench-encode");
    int rounds = 3;
    int seconds = 60;
    bool keep = false;
    bool turbo = false;
    bool sameWork = false;
};

struct EncodeClip {
    SourceClip source;
    QStringList encodeExtra; // options of `ombrel-cli encode`
    bool convertsAudio = false;
};

// The bytes of each stream's packets.
std::vector<qint64> streamBytes(const QString& file) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-of", "json", "-show_entries", "packet=stream_index,size", file});
    probe.waitForFinished(-1);
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    std::vector<qint64> bytes;
    for (const QJsonValue& packet : root.value("packets").toArray()) {
        const int stream = packet.toObject().value("stream_index").toInt();
        if (stream >= int(bytes.size())) {
            bytes.resize(stream + 1, 0);
        }
        bytes[stream] += packet.toObject().value("size").toString().toLongLong();
    }
    return bytes;
}

QList<EncodeClip> clips(int seconds) {
    const auto clip = [seconds](const char* name, const char* picture, QStringList audio,
                                QStringList encodeExtra, bool convertsAudio) {
        EncodeClip made;
        made.source.name = QStringLiteral("%1-%2s").arg(QLatin1String(name)).arg(seconds);
        made.source.picture = QLatin1String(picture);
        made.source.seconds = seconds;
        made.source.audio = std::move(audio);
        made.encodeExtra = std::move(encodeExtra);
        made.convertsAudio = convertsAudio;
        return made;
    };
    return {clip("mp3", "testsrc2", {"mp3"}, {}, false),
            clip("ac3-mp3", "mandelbrot", {"ac3", "mp3"}, {"--mp3", "ABR:128"}, true),
            clip("silent", "testsrc2", {}, {}, false)};
}

Options parseOptions(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--folder" && i + 1 < arguments.size()) {
            options.folder = arguments[++i];
        } else if (arguments[i] == "--rounds" && i + 1 < arguments.size()) {
            options.rounds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == "--seconds" && i + 1 < arguments.size()) {
            options.seconds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == "--keep") {
            options.keep = true;
        } else if (arguments[i] == "--turbo") {
            options.turbo = true;
        } else if (arguments[i] == "--same-work") {
            options.sameWork = true;
        } else {
            fail("usage: bench_encode [--folder DIR] [--rounds N] [--seconds S] [--keep] "
                 "[--turbo] [--same-work]");
        }
    }
    return options;
}

double errorPercent(const QString& file, double targetBytes) {
    return (double(QFileInfo(file).size()) - targetBytes) / targetBytes * 100;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseOptions(app.arguments());
    QDir().mkpath(options.folder);
    qputenv("XDG_CONFIG_HOME", QDir(options.folder).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(options.folder).filePath("data").toUtf8());
    {
        Registry settings(RegistryRoot::CurrentUser);
        const QString key = QString::fromLatin1(ombrelSettingsKey);
        const QString setting = QString::fromLatin1(vdmPathSetting);
        if (options.sameWork) {
            settings.writeString(
                key, setting, QStringLiteral(OMBREL_PROGRAM_DIR "/bench-same-work/VirtualDubMod"));
        } else {
            settings.deleteValue(key, setting);
        }
    }
    const QString cli = QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli");
    const QString work = QDir(options.folder).filePath("work");

    std::printf("turbo %s%s; time ratios are ombrel-cli / ffmpeg (bound 1.3, goal 1.1)\n",
                options.turbo ? "on" : "off",
                options.sameWork ? ", the codec doing the work of ffmpeg with the job's tools"
                                 : "");
    std::printf("%-8s %9s %10s %11s %11s %9s %9s %6s %9s %6s\n", "clip", "target", "1st pass",
                "ombrel err", "ffmpeg err", "ombrel", "ffmpeg", "ratio", "ff tools", "ratio");
    for (const EncodeClip& clip : clips(options.seconds)) {
        const QString source = ensureSourceClip(options.folder, clip.source);
        QDir(work).removeRecursively();
        QDir().mkpath(work);

        // What a first pass at quantiser 2 makes of the picture.
        const QString firstPass = QDir(work).filePath("first-pass.avi");
        runOrFail({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source, "-map", "0:v", "-c:v",
                   "libxvid", "-pass", "1", "-passlogfile", QDir(work).filePath("probe"),
                   firstPass});
        const qint64 firstPassVideo = streamBytes(firstPass).at(0);

        // The audio the output carries: the source's streams, or MP3 at 128 kb/s for each.
        qint64 audioBytes = 0;
        const std::vector<qint64> sourceStreams = streamBytes(source);
        for (std::size_t i = 1; i < sourceStreams.size(); ++i) {
            audioBytes +=
                clip.convertsAudio ? qint64(128000.0 / 8 * options.seconds) : sourceStreams[i];
        }
        const int targetMb = int(std::lround((firstPassVideo / 2.0 + audioBytes) / MB));
        const double targetBytes = targetMb * MB;

        // ffmpeg's two passes to the same size: what is left for the video, over the running
        // time; the audio copied or converted as the job does.
        FfmpegTwoPass encode;
        encode.source = source;
        encode.folder = work;
        encode.videoBitrate = qint64((targetBytes - audioBytes) * 8) / options.seconds;
        if (sourceStreams.size() > 1) {
            encode.audio = clip.convertsAudio ? QStringList{"-c:a", "libmp3lame", "-b:a", "128k"}
                                              : QStringList{"-c:a", "copy"};
        }
        const QString ffmpegOut = QDir(work).filePath("ffmpeg.avi");

        std::vector<double> ombrelTimes, ffmpegTimes, toolTimes, ombrelErrors, ffmpegErrors;
        for (int round = 0; round < options.rounds; ++round) {
            const QString ombrelOut = QDir(work).filePath("ombrel.avi");
            QFile::remove(ombrelOut);
            QStringList job{
                cli,        "encode",  source,  "--size",       QString::number(targetMb),
                "--output", ombrelOut, "--yes", "--delete-temp"};
            if (options.turbo) {
                job << "--turbo";
            }
            ombrelTimes.push_back(runOrFail(job + clip.encodeExtra).wall);
            ombrelErrors.push_back(errorPercent(ombrelOut, targetBytes));

            encode.tools = FfmpegTools::Defaults;
            ffmpegTimes.push_back(runFfmpegTwoPass(encode).time.wall);
            ffmpegErrors.push_back(errorPercent(ffmpegOut, targetBytes));
            encode.tools = FfmpegTools::JobTools;
            toolTimes.push_back(runFfmpegTwoPass(encode).time.wall);
        }
        const double ombrelTime = median(ombrelTimes);
        std::printf("%-8s %6d MB %7.1f MB %+10.2f%% %+10.2f%% %8.2fs %8.2fs %6.2f %8.2fs %6.2f\n",
                    qPrintable(clip.source.name.section(u'-', 0, -2)), targetMb,
                    firstPassVideo / MB, median(ombrelErrors), median(ffmpegErrors), ombrelTime,
                    median(ffmpegTimes), ombrelTime / median(ffmpegTimes), median(toolTimes),
                    ombrelTime / median(toolTimes));
        std::fflush(stdout);
        if (!options.keep) {
            QDir(work).removeRecursively();
        }
    }
    std::printf("err: output size against the target (goal within 1%%, bound 2%%); ffmpeg: its "
                "default libxvid tools; ff tools: its nearest options to the job's XviD "
                "configuration. Medians of %d rounds.\n",
                options.rounds);
    return 0;
}
