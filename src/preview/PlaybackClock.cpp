#include "preview/PlaybackClock.h"

#include <cstdlib>

namespace ombrel {

void PlaybackClock::start(qint64 positionUs, qint64 nowUs) {
    running_ = true;
    originPositionUs_ = positionUs;
    originTimeUs_ = nowUs;
}

void PlaybackClock::pause(qint64 nowUs) {
    originPositionUs_ = position(nowUs);
    originTimeUs_ = nowUs;
    running_ = false;
}

void PlaybackClock::setPaused(qint64 positionUs) {
    running_ = false;
    originPositionUs_ = positionUs;
}

qint64 PlaybackClock::position(qint64 nowUs) const {
    return running_ ? originPositionUs_ + (nowUs - originTimeUs_) : originPositionUs_;
}

void PlaybackClock::follow(qint64 audioUs, qint64 nowUs) {
    if (!running_) {
        return;
    }
    const qint64 drift = audioUs - position(nowUs);
    originPositionUs_ = position(nowUs);
    originTimeUs_ = nowUs;
    // A tenth of the difference a reading: a device reporting in steps of 10-20 ms moves the
    // pictures by a millisecond or two, and a real difference is gone within a second.
    originPositionUs_ += std::llabs(drift) >= jumpFromUs ? drift : drift / 10;
}

qint64 FrameRate::frameStartUs(qint64 n) const {
    return num > 0 ? n * den * 1'000'000 / num : 0;
}

qint64 FrameRate::frameAt(qint64 us) const {
    if (num <= 0 || den <= 0 || us <= 0) {
        return 0;
    }
    // The last frame whose start is not after `us`, exact in integers.
    qint64 n = us * num / (den * 1'000'000);
    while (frameStartUs(n + 1) <= us) {
        ++n;
    }
    while (n > 0 && frameStartUs(n) > us) {
        --n;
    }
    return n;
}

} // namespace ombrel
