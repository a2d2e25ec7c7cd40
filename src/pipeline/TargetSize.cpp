/*
 * Turns the job's target size into the video size XviD is told: audioAndOverhead yields Q,
 * xvidTargetKilobytes subtracts it, and fileSizeForTarget measures the working files.
 */
#include "pipeline/TargetSize.h"

#include "platform/Round.h"

#include <QFile>

namespace ombrel {

// Example: 1000 frames, one stream, VBR gives 48 × 1000 + 8192 = 56192 bytes; CBR gives 36 × 1000
// = 36000.
double containerAllowance(bool secondAudio, const QString& mp3Mode, qint64 frames) {
    const double f = double(frames);
    const bool cbr = mp3Mode == u"CBR";
    if (secondAudio) {
        return cbr ? 54.0 * f : 72.0 * f + 8192.0;
    }
    return cbr ? 36.0 * f : 48.0 * f + 8192.0;
}

double audioAndOverhead(const TargetSizeInputs& inputs) {
    if (!inputs.convertAudio) {
        return inputs.sourceSize - inputs.measuredVideoSize;
    }
    double q = inputs.sound0Size;
    if (inputs.secondAudio) {
        q += inputs.sound1Size;
    }
    return q + containerAllowance(inputs.secondAudio, inputs.mp3Mode, inputs.frames);
}

qint64 xvidTargetKilobytes(double targetMegabytes, double audioAndOverheadBytes) {
    // Example: a 700 MB target with Q = 10485760 bytes gives 716800 − 10240 = 706560 KB.
    const double kilobytes = targetMegabytes * 1024.0 - audioAndOverheadBytes / 1024.0;
    const std::optional<std::int64_t> rounded = roundHalfEven(kilobytes);
    // Without a rounded value the sign alone decides; NaN compares false and gives 0.
    if (!rounded) {
        // Not a number: no room can be told apart from it.
        return kilobytes > 0 ? maximumXvidTargetKilobytes : 0;
    }
    return qMin<qint64>(*rounded, maximumXvidTargetKilobytes);
}

double fileSizeForTarget(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return double(file.size());
}

} // namespace ombrel
