#pragma once

namespace ombrel::media {

// The clockwise quarter turn (0, 90, 180 or 270) nearest to a picture turned counter-clockwise by
// `degrees`, as FFmpeg reads a display matrix; any angle, negative or past a full turn.
int clockwiseRotation(double counterClockwiseDegrees);

struct PictureSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The picture as it is shown: its width stretched by the sample aspect ratio (none when either
// term is not positive), then turned. 720×576 at 64:45 gives 1024×576; 1280×720 turned 90° gives
// 720×1280.
PictureSize displaySize(int storedWidth, int storedHeight, int sampleAspectNum, int sampleAspectDen,
                        int clockwiseRotation);

} // namespace ombrel::media
