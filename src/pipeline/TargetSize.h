#pragma once

#include <QString>
#include <QtGlobal>

namespace ombrel {

// The XviD codec is told the size of the video stream alone, in kilobytes: the job's target size
// less what the audio streams and the AVI container will take. 1 MB is 1024 × 1024 bytes and
// 1 KB is 1024 bytes; sizes stay real numbers until the final rounding.

// What the AVI container adds per frame (index entries, chunk headers, interleaving) for one or two
// audio streams; an MP3 stream of variable bitrate costs more than one of constant bitrate.
double containerAllowance(bool secondAudio, const QString& mp3Mode, qint64 frames);

struct TargetSizeInputs {
    double targetMegabytes = 0; // new_avi_size
    bool secondAudio = false;
    bool convertAudio = false;
    QString mp3Mode; // mp3_enc_mode
    qint64 frames = 0;
    double sourceSize = 0;        // bytes
    double measuredVideoSize = 0; // bytes of video.avi
    double sound0Size = 0;        // bytes of sound0.mp3
    double sound1Size = 0;        // bytes of sound1.mp3
};

// The audio plus the overhead, Q, in bytes. Converted audio: the MP3 files and the container
// allowance. Audio kept as it is: everything in the source that is not the video stream.
double audioAndOverhead(const TargetSizeInputs& inputs);

// Round(target × 1024 − Q / 1024), a half to the even neighbour. Zero or less means the audio
// leaves no room for the video. A value beyond what the codec's 32-bit size can hold gives the
// largest one.
qint64 xvidTargetKilobytes(double targetMegabytes, double audioAndOverheadBytes);

// The largest video size the codec can be told.
inline constexpr qint64 maximumXvidTargetKilobytes = 0x7fffffff;

// A file's full 64-bit size in bytes; a file that cannot be opened for reading counts as 0.
double fileSizeForTarget(const QString& path);

} // namespace ombrel
