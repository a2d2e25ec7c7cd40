/*
 * Makes a test clip once with ffmpeg from generated sources: a noisy test picture at 25 frames a
 * second and one stereo tone per audio stream. The result is MPEG-4 video tagged XVID with AC3 or
 * MP3 audio in an AVI. Later calls find the file and return its path at once. The encode writes to
 * a side name and is renamed only when it succeeds, so an interrupted run leaves nothing at the
 * path that a later call would take as done.
 */
#include "support/SourceClips.h"

#include "support/BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace ombrel::bench {

QString ensureSourceClip(const QString& folder, const SourceClip& clip) {
    const QString path = QDir(folder).filePath(clip.fileName());
    // Any non-empty file counts as ready; its contents are not checked against clip.
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    std::fprintf(stderr, "generating %s\n", qPrintable(path));
    QStringList arguments{"ffmpeg",
                          "-nostdin",
                          "-v",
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
    // Each stream's base frequency is 110 Hz above the previous one's (330, 440, 550 Hz), and its
    // two channels wander at different rates.
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        // A tone that wanders, over quiet noise: something an MP3 or AC3 encoder has to work on.
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << QStringLiteral("aevalsrc=0.3*sin(2*PI*(%1+80*sin(t))*t)+0.02*(random(0)-0.5)|"
                                    "0.3*sin(2*PI*(%1+60*sin(1.3*t))*t):s=48000")
                         .arg(330 + 110 * stream);
    }
    // -t sets the clip's length; without it the lavfi inputs would not end.
    arguments << "-t" << QString::number(clip.seconds) << "-map"
              << "0:v";
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        // Input 0 is the picture, so audio stream n comes from input n + 1.
        arguments << "-map" << QStringLiteral("%1:a").arg(stream + 1);
    }
    arguments << "-c:v"
              << "mpeg4"
              << "-vtag"
              << "XVID"
              << "-q:v"
              << "2";
    for (int stream = 0; stream < clip.audio.size(); ++stream) {
        // Any codec name other than "ac3" gets libmp3lame at 128k.
        const bool ac3 = clip.audio.at(stream) == u"ac3";
        const QString s = QString::number(stream);
        arguments << "-c:a:" + s << (ac3 ? "ac3" : "libmp3lame") << "-b:a:" + s
                  << (ac3 ? "192k" : "128k");
    }
    const QString partial = path + QStringLiteral(".part.avi");
    arguments << partial;
    runOrFail(arguments);
    if (!QFile::rename(partial, path)) {
        fail(QStringLiteral("cannot name %1").arg(path));
    }
    return path;
}

} // namespace ombrel::bench
