/*
 * Describes the generated benchmark clips and makes them on demand. Three functions return fixed
 * clip descriptions. ensureClip turns a clip into an ffmpeg lavfi filter, writes YUV4MPEG2 under a
 * ".part" name, and renames the file into place only after ffmpeg exits with code 0. An existing
 * non-empty file is reused without checking its parameters.
 */
#include "xvid/BenchClips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace ombrel {

double BenchClip::framesPerSecond() const {
    const QStringList parts = rate.split(u'/');
    return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : rate.toDouble();
}

QList<BenchClip> accuracyClips() {
    return {
        {"testsrc2-640x480-30s", "testsrc2", 640, 480, "25", 30, 3},
        {"mandelbrot-720x576-60s", "mandelbrot", 720, 576, "25", 60, 3},
        {"testsrc2-352x288-120s", "testsrc2", 352, 288, "25", 120, 3},
        {"mandelbrot-480x360-20s", "mandelbrot", 480, 360, "30000/1001", 20, 3},
        {"testsrc2-720x576-40s", "testsrc2", 720, 576, "25", 40, 3},
    };
}

BenchClip heavyNoiseClip() {
    return {"testsrc2-352x288-30s-noise20", "testsrc2", 352, 288, "25", 30, 20};
}

BenchClip speedClip() {
    return {"testsrc2-720x576-20s", "testsrc2", 720, 576, "25", 20, 3};
}

QString ensureClip(const QString& folder, const BenchClip& clip) {
    const QString path = QDir(folder).filePath(clip.fileName());
    // Since output goes to ".part" first, a run that stops midway leaves no non-empty file at this
    // path.
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    std::fprintf(stderr, "generating %s\n", qPrintable(clip.fileName()));
    // speedClip() gives "testsrc2=size=720x576:rate=25,noise=alls=3:allf=t".
    const QString filter = QStringLiteral("%1=size=%2x%3:rate=%4,noise=alls=%5:allf=t")
                               .arg(clip.source)
                               .arg(clip.width)
                               .arg(clip.height)
                               .arg(clip.rate)
                               .arg(clip.noise);
    const QString partial = path + QStringLiteral(".part");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", filter, "-t",
                                            QString::number(clip.seconds), "-pix_fmt", "yuv420p",
                                            "-f", "yuv4mpegpipe", partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0 || !QFile::rename(partial, path)) {
        return {};
    }
    return path;
}

} // namespace ombrel
