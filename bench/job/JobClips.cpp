/*
 * Lists the bench's two generated clips and makes a clip's AVI with the ffmpeg program when the
 * folder lacks it. ensureJobClip builds one ffmpeg command: a lavfi test picture with temporal
 * noise, one aevalsrc input per audio stream, maps for all of them, MPEG-4 video tagged XVID at
 * fixed quality 2, and each audio stream as AC3 at 192k or MP3 at 128k.
 */
#include "job/JobClips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace ombrel {

QList<JobClip> jobClips() {
    return {
        {"testsrc2-720x576-60s-mp3", "testsrc2", 720, 576, 60, 3, {"mp3"}},
        {"mandelbrot-720x576-60s-ac3-mp3", "mandelbrot", 720, 576, 60, 3, {"ac3", "mp3"}},
    };
}

QString ensureJobClip(const QString& folder, const JobClip& clip) {
    const QString path = QDir(folder).filePath(clip.fileName());
    // A file of nonzero size counts as already generated; a missing or empty file has size 0 and
    // is made again.
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    std::fprintf(stderr, "generating %s\n", qPrintable(clip.fileName()));
    const QString seconds = QString::number(clip.seconds);
    // For testsrc2 at 720×576 with noise 3 this reads
    // "testsrc2=size=720x576:rate=25,noise=alls=3:allf=t".
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("%1=size=%2x%3:rate=25,noise=alls=%4:allf=t")
                              .arg(clip.picture)
                              .arg(clip.width)
                              .arg(clip.height)
                              .arg(clip.noise)};
    // Speech-like audio: a tone that wanders, over quiet noise.
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        // The base tone is 330 Hz for the first stream and 440 Hz for the second, so the streams
        // differ.
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << QStringLiteral("aevalsrc=0.3*sin(2*PI*(%1+80*sin(t))*t)+0.02*(random(0)-0.5)|"
                                    "0.3*sin(2*PI*(%1+60*sin(1.3*t))*t):s=48000")
                         .arg(330 + 110 * stream);
    }
    arguments << "-t" << seconds << "-map"
              << "0:v";
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        // Audio inputs start at 1 because input 0 is the video, so the second stream maps "2:a".
        arguments << "-map" << QStringLiteral("%1:a").arg(stream + 1);
    }
    arguments << "-c:v"
              << "mpeg4"
              << "-vtag"
              << "XVID"
              << "-q:v"
              << "2";
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        const bool ac3 = clip.audio.at(stream) == u"ac3";
        const QString s = QString::number(stream);
        // The per-stream options read, for example, "-c:a:1 ac3 -b:a:1 192k".
        arguments << "-c:a:" + s << (ac3 ? "ac3" : "libmp3lame") << "-b:a:" + s
                  << (ac3 ? "192k" : "128k");
    }
    // The output goes to a side file and is renamed only on success, so an interrupted run leaves
    // nothing at path for the size check to accept.
    const QString partial = path + QStringLiteral(".part.avi");
    arguments << partial;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // waitForFinished(-1) waits with no time limit; a failed start, a nonzero exit or a failed
    // rename all give an empty path.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0 || !QFile::rename(partial, path)) {
        return {};
    }
    return path;
}

} // namespace ombrel
