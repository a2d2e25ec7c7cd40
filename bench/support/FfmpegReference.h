#pragma once

#include "support/BenchSupport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ombrel::bench {

// The XviD tools of an ffmpeg encode.
enum class FfmpegTools {
    // libxvid as ffmpeg sets it up by default: motion search 4 without 8×8 vectors, no VHQ, no
    // B-frames. Lighter than the job's fixed configuration.
    Defaults,
    // The job's configuration as near as ffmpeg's options come: motion search 6 with four motion
    // vectors and AC prediction, chroma motion, one B-frame with the job's quantizer ratio and
    // offset, key frames at most 300 frames apart, quantizers from 1. Its VHQ (-mbd rd) is the
    // codec's VHQ 4 where the job has 2. Like the job's, its first pass leaves out the costly
    // searches and decisions, by rules of its own.
    JobTools,
};
QStringList ffmpegToolOptions(FfmpegTools tools);

// The codec values that, written over the job's fixed configuration, make the codec do the work
// of FfmpegTools::JobTools: VHQ 4 without VHQ for B-frames, no turbo. What differs then is the
// square search of motion search 6, which only the job does, and which searches each first pass
// leaves out.
QList<QPair<QString, quint32>> codecValuesOfJobTools();

struct FfmpegTwoPass {
    QString source;
    QString folder; // for the pass log and the output, "ffmpeg.avi"
    qint64 videoBitrate = 0;
    QString videoFilter; // none when empty
    QStringList audio;   // the second pass's audio options; no audio when empty
    FfmpegTools tools = FfmpegTools::Defaults;
};

struct EncodeResult {
    Timing time;
    qint64 bytes = 0; // the output file's size
};

// Both passes of the ffmpeg program's libxvid encode, timed together; fails the benchmark when
// a pass fails.
EncodeResult runFfmpegTwoPass(const FfmpegTwoPass& encode);

} // namespace ombrel::bench
