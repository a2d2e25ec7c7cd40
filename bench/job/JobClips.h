#pragma once

#include <QString>
#include <QStringList>

namespace ombrel {

// A source AVI that the ffmpeg program generates once into the bench's folder: MPEG-4 video of
// ordinary complexity (a test picture with temporal noise) and one or two audio streams.
struct JobClip {
    QString name;
    QString picture; // "testsrc2" or "mandelbrot"
    int width = 720;
    int height = 576;
    int seconds = 60;
    int noise = 3;
    QStringList audio; // the streams' formats in order: "mp3", "ac3"

    QString fileName() const { return name + QStringLiteral(".avi"); }
    int frames() const { return seconds * 25; }
};

QList<JobClip> jobClips();

// The clip's file in the folder, generated when absent; empty when ffmpeg failed.
QString ensureJobClip(const QString& folder, const JobClip& clip);

} // namespace ombrel
