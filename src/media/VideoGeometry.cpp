/*
 * Derives the shown picture from FFmpeg's geometry: clockwiseRotation snaps any angle to a quarter
 * turn, and displaySize stretches the stored width by the sample aspect, then swaps the sides for
 * a quarter or three-quarter turn.
 */
#include "media/VideoGeometry.h"

#include <cmath>
#include <limits>

namespace ombrel::media {

int clockwiseRotation(double counterClockwiseDegrees) {
    if (!std::isfinite(counterClockwiseDegrees)) {
        return 0;
    }
    const double clockwise = std::fmod(-counterClockwiseDegrees, 360.0);
    // The counter-clockwise angle is negated and brought into 0..360. For example, 10°
    // counter-clockwise gives −10, then 350, then 3.89 quarters, which rounds to 4; the modulo
    // below turns that 4 back into 0.
    const long quarters = std::lround((clockwise < 0 ? clockwise + 360.0 : clockwise) / 90.0);
    return int(quarters % 4) * 90;
}

PictureSize displaySize(int storedWidth, int storedHeight, int sampleAspectNum, int sampleAspectDen,
                        int clockwiseRotation) {
    PictureSize size{storedWidth, storedHeight};
    if (sampleAspectNum > 0 && sampleAspectDen > 0) {
        const double stretched =
            std::round(double(storedWidth) * sampleAspectNum / sampleAspectDen);
        // If the stretched width would not fit in an int, the stored width is kept.
        size.width =
            stretched > double(std::numeric_limits<int>::max()) ? storedWidth : int(stretched);
    }
    if (clockwiseRotation == 90 || clockwiseRotation == 270) {
        return {size.height, size.width};
    }
    return size;
}

} // namespace ombrel::media
