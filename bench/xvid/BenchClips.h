#pragma once

#include <QString>
#include <QStringList>

namespace ombrel {

// A clip that the ffmpeg program generates once into the bench's folder as YUV4MPEG2.
struct BenchClip {
    QString name;
    QString source; // "testsrc2" or "mandelbrot"
    int width = 0;
    int height = 0;
    QString rate; // "25", "30000/1001"
    int seconds = 0;
    int noise = 3; // temporal noise strength

    QString fileName() const { return name + QStringLiteral(".y4m"); }
    double framesPerSecond() const;
};

// The clips of ordinary complexity that the size sweep runs over.
QList<BenchClip> accuracyClips();
// A clip with heavy grain, to show how far XviD misses targets it cannot reach.
BenchClip heavyNoiseClip();
// The 720×576 clip of the speed comparison.
BenchClip speedClip();

// The clip's file in the folder, generated when absent; empty when ffmpeg failed.
QString ensureClip(const QString& folder, const BenchClip& clip);

} // namespace ombrel
