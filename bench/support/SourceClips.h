#pragma once

#include <QString>
#include <QStringList>

namespace ombrel::bench {

// A source AVI that the ffmpeg program generates once into a benchmark's folder: MPEG-4 video
// ("XVID") of ordinary complexity, a test picture with temporal noise, at 25 frames per second,
// and audio streams of speech-like tones.
struct SourceClip {
    QString name;
    QString picture = QStringLiteral("testsrc2"); // or "mandelbrot"
    int width = 720;
    int height = 576;
    int seconds = 60;
    int noise = 3;
    QStringList audio; // the streams' formats in order: "mp3" (128 kb/s), "ac3" (192 kb/s)

    QString fileName() const { return name + QStringLiteral(".avi"); }
    int frames() const { return seconds * 25; }
};

// The clip's file in the folder, generated when absent; fails the benchmark when ffmpeg fails.
QString ensureSourceClip(const QString& folder, const SourceClip& clip);

} // namespace ombrel::bench
