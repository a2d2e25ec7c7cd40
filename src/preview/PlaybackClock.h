#pragma once

#include <QtGlobal>

namespace ombrel {

// The player's clock: the clip position in microseconds at a moment of a monotonic clock. With
// sound, the sound card's position is the master: each reading of it is handed to follow(), and
// the clock slews towards it (small differences) or jumps to it (large ones), so pictures follow
// the sound without the steps in which a sound device reports its position. Without sound the
// monotonic clock alone drives it.
class PlaybackClock {
public:
    // From this difference on the clock jumps to the sound's position instead of slewing.
    static constexpr qint64 jumpFromUs = 30'000;

    // Counting from clip position `positionUs` at monotonic time `nowUs`.
    void start(qint64 positionUs, qint64 nowUs);
    // Stands still at its position at `nowUs`.
    void pause(qint64 nowUs);
    // Stands still at `positionUs` (a seek while paused).
    void setPaused(qint64 positionUs);

    bool running() const { return running_; }
    qint64 position(qint64 nowUs) const;

    // The sound device's position `audioUs` read at `nowUs`.
    void follow(qint64 audioUs, qint64 nowUs);

private:
    bool running_ = false;
    qint64 originPositionUs_ = 0;
    qint64 originTimeUs_ = 0;
};

// Frame timing at an exact frame rate num/den frames per second.
struct FrameRate {
    qint64 num = 25;
    qint64 den = 1;

    // The start of frame n, in microseconds.
    qint64 frameStartUs(qint64 n) const;
    // The frame shown at clip position `us` (the last one whose start is not after it).
    qint64 frameAt(qint64 us) const;
};

} // namespace ombrel
