// bench_encode: how close `ombrel-cli encode` comes to the target size, and how long it takes
// against the ffmpeg program's own two-pass libxvid encode of the same clip to the same size (the
// audio copied, or converted to MP3 at the same bitrate when the job converts it).
//
//   bench_encode [--folder DIR] [--rounds N] [--seconds S] [--keep] [--job-tools]
//
// --job-tools adds a third encoder: ffmpeg's libxvid with the tools of the job's XviD
// configuration (motion search 6, VHQ, one B-VOP), which the default comparison leaves lighter.
//
// The clips are generated once into the folder by the ffmpeg program. Each clip's target puts
// the video at half of what an XviD first pass (fixed quantiser 2) makes of it, so that the
// target lies well inside what the second pass can reach. Rounds alternate between the two
// encoders; the figures are medians.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double MB = 1048576.0;

struct Options {
    QString folder = QStringLiteral("/tmp/ombrel-bench-encode");
    int rounds = 3;
    int seconds = 60;
    bool keep = false;
    bool jobTools = false;
};

struct Clip {
    QString name;
    QString picture;         // the lavfi source
    QStringList audioIn;     // lavfi audio inputs
    QStringList audioOut;    // codec options of the audio streams
    QStringList encodeExtra; // options of `ombrel-cli encode`
    bool convertsAudio = false;
};

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "bench_encode: %s\n", qPrintable(text));
    std::exit(1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a program to its end; returns the wall time in seconds, or fails the bench.
double run(const QString& program, const QStringList& arguments, bool quiet = true) {
    QProcess process;
    process.setProcessChannelMode(quiet ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        fail(QStringLiteral("%1 %2 failed (%3):\n%4%5")
                 .arg(program, arguments.join(u' '))
                 .arg(process.exitCode())
                 .arg(QString::fromUtf8(process.readAllStandardOutput().right(2000)),
                      QString::fromUtf8(process.readAllStandardError().right(2000))));
    }
    return clock.nsecsElapsed() / 1e9;
}

QString ffprobe(const QString& file, const QStringList& arguments) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                QStringList{"-v", "error", "-of", "json"} + arguments + QStringList{file});
    probe.waitForFinished(-1);
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// The bytes of each stream's packets.
std::vector<qint64> streamBytes(const QString& file) {
    const QJsonObject root =
        QJsonDocument::fromJson(
            ffprobe(file, {"-show_entries", "packet=stream_index,size"}).toUtf8())
            .object();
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

QList<Clip> clips() {
    const QString noise = QStringLiteral(",noise=alls=3:allf=t");
    return {
        {"mp3",
         "testsrc2=size=720x576:rate=25" + noise,
         {"sine=frequency=440:sample_rate=44100"},
         {"-c:a", "libmp3lame", "-b:a", "128k"},
         {},
         false},
        {"ac3-mp3",
         "mandelbrot=size=720x576:rate=25" + noise,
         {"sine=frequency=440:sample_rate=48000", "sine=frequency=660:sample_rate=44100"},
         {"-c:a:0", "ac3", "-b:a:0", "192k", "-ac:a:0", "2", "-c:a:1", "libmp3lame", "-b:a:1",
          "128k"},
         {"--mp3", "ABR:128"},
         true},
        {"silent", "testsrc2=size=720x576:rate=25" + noise, {}, {}, {}, false},
    };
}

QString ensureClip(const Options& options, const Clip& clip) {
    const QString path = QDir(options.folder).filePath(clip.name + ".avi");
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    std::fprintf(stderr, "generating %s\n", qPrintable(path));
    QStringList arguments{"-nostdin", "-v",        "error", "-y",
                          "-f",       "lavfi",     "-t",    QString::number(options.seconds),
                          "-i",       clip.picture};
    for (const QString& audio : clip.audioIn) {
        arguments << "-f"
                  << "lavfi"
                  << "-t" << QString::number(options.seconds) << "-i" << audio;
    }
    arguments << "-map"
              << "0:v";
    for (int i = 0; i < clip.audioIn.size(); ++i) {
        arguments << "-map" << QString::number(i + 1) + ":a";
    }
    arguments << "-c:v"
              << "mpeg4"
              << "-q:v"
              << "2" << clip.audioOut << path + ".part.avi";
    run("ffmpeg", arguments);
    QFile::rename(path + ".part.avi", path);
    return path;
}

struct Measure {
    double seconds = 0;
    qint64 bytes = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--folder" && i + 1 < arguments.size()) {
            options.folder = arguments[++i];
        } else if (arguments[i] == "--rounds" && i + 1 < arguments.size()) {
            options.rounds = arguments[++i].toInt();
        } else if (arguments[i] == "--seconds" && i + 1 < arguments.size()) {
            options.seconds = arguments[++i].toInt();
        } else if (arguments[i] == "--keep") {
            options.keep = true;
        } else if (arguments[i] == "--job-tools") {
            options.jobTools = true;
        } else {
            fail("usage: bench_encode [--folder DIR] [--rounds N] [--seconds S] [--keep] "
                 "[--job-tools]");
        }
    }
    QDir().mkpath(options.folder);
    const QString cli = QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli");
    const QString work = QDir(options.folder).filePath("work");

    std::printf("%-8s %9s %10s %11s %11s %10s %10s %6s\n", "clip", "target", "1st pass",
                "ombrel err", "ffmpeg err", "ombrel", "ffmpeg", "ratio");
    for (const Clip& clip : clips()) {
        const QString source = ensureClip(options, clip);
        QDir(work).removeRecursively();
        QDir().mkpath(work);

        // What a first pass at quantiser 2 makes of the picture.
        const QString firstPass = QDir(work).filePath("first-pass.avi");
        run("ffmpeg",
            {"-nostdin", "-v", "error", "-y", "-i", source, "-map", "0:v", "-c:v", "libxvid",
             "-pass", "1", "-passlogfile", QDir(work).filePath("probe"), firstPass});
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
        // ffmpeg's bitrate for the same size: what is left for the video, over the running time.
        const qint64 videoBits = qint64((targetBytes - audioBytes) * 8);
        const QString bitrate = QString::number(videoBits / options.seconds);

        std::vector<double> ombrelTimes, ffmpegTimes, ombrelErrors, ffmpegErrors, toolTimes,
            toolErrors;
        // ffmpeg's two passes to the same size, the audio copied or converted as the job does.
        const auto encodeWithFfmpeg = [&](const QStringList& tools, std::vector<double>& errors) {
            const QString ffmpegOut = QDir(work).filePath("ffmpeg.avi");
            const QString log = QDir(work).filePath("ffmpeg-pass");
            QStringList audio{"-an"};
            QStringList maps{"-map", "0:v"};
            if (sourceStreams.size() > 1) {
                maps << "-map"
                     << "0:a";
                audio = clip.convertsAudio ? QStringList{"-c:a", "libmp3lame", "-b:a", "128k"}
                                           : QStringList{"-c:a", "copy"};
            }
            const QStringList video = QStringList{"-c:v", "libxvid", "-b:v", bitrate} + tools;
            QElapsedTimer clock;
            clock.start();
            run("ffmpeg",
                QStringList{"-nostdin", "-v", "error", "-y", "-i", source, "-map", "0:v"} + video +
                    QStringList{"-pass", "1", "-passlogfile", log, "-f", "null", "/dev/null"});
            run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y", "-i", source} + maps +
                              video + QStringList{"-pass", "2", "-passlogfile", log} + audio +
                              QStringList{ffmpegOut});
            errors.push_back((QFileInfo(ffmpegOut).size() - targetBytes) / targetBytes * 100);
            return clock.nsecsElapsed() / 1e9;
        };
        for (int round = 0; round < options.rounds; ++round) {
            const QString ombrelOut = QDir(work).filePath("ombrel.avi");
            QFile::remove(ombrelOut);
            ombrelTimes.push_back(
                run(cli, QStringList{"encode", source, "--size", QString::number(targetMb),
                                     "--output", ombrelOut, "--yes", "--delete-temp"} +
                             clip.encodeExtra));
            ombrelErrors.push_back((QFileInfo(ombrelOut).size() - targetBytes) / targetBytes * 100);

            ffmpegTimes.push_back(encodeWithFfmpeg({}, ffmpegErrors));
            if (options.jobTools) {
                toolTimes.push_back(
                    encodeWithFfmpeg({"-me_quality", "6", "-mbd", "rd", "-bf", "1"}, toolErrors));
            }
        }
        const double ombrelTime = median(ombrelTimes);
        const double ffmpegTime = median(ffmpegTimes);
        std::printf("%-8s %6d MB %7.1f MB %+10.2f%% %+10.2f%% %9.2fs %9.2fs %6.2f\n",
                    qPrintable(clip.name), targetMb, firstPassVideo / MB, median(ombrelErrors),
                    median(ffmpegErrors), ombrelTime, ffmpegTime, ombrelTime / ffmpegTime);
        if (options.jobTools) {
            const double toolTime = median(toolTimes);
            std::printf("%-8s %27s %+10.2f%% %10s %9.2fs %6.2f  (ffmpeg with the job's tools)\n",
                        "", "", median(toolErrors), "", toolTime, ombrelTime / toolTime);
        }
        std::fflush(stdout);
        if (!options.keep) {
            QDir(work).removeRecursively();
        }
    }
    std::printf("error: output size against the target (goal within 1%%, bound 2%%); ratio: "
                "ombrel-cli time / ffmpeg two-pass time (goal 1.1, bound 1.3). Medians of %d "
                "rounds.\n",
                options.rounds);
    return 0;
}
