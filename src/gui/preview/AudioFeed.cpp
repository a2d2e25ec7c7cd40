/*
 * Serves the clip's sound as interleaved 16-bit samples on demand: seekToSample sets where reads
 * begin, and each readData fetches as many whole sample frames as fit, advancing the position and
 * the count of bytes delivered.
 */
#include "gui/preview/AudioFeed.h"

#include <algorithm>
#include <string>

namespace ombrel {

AudioFeed::AudioFeed(avs::Clip& clip, const avs::AudioInfo& info, QObject* parent)
    : QIODevice(parent), clip_(clip), info_(info) {}

void AudioFeed::seekToSample(qint64 sample) {
    next_ = std::clamp<qint64>(sample, 0, info_.sampleCount);
}

qint64 AudioFeed::bytesPerSecond() const {
    return qint64(info_.sampleRate) * info_.channels * 2;
}

qint64 AudioFeed::bytesAvailable() const {
    return (info_.sampleCount - next_) * info_.channels * 2 + QIODevice::bytesAvailable();
}

qint64 AudioFeed::readData(char* data, qint64 maxSize) {
    const qint64 frameBytes = qint64(info_.channels) * 2;
    // Whole sample frames only: with 2 channels a frame is 4 bytes, so maxSize 1023 asks for 255
    // frames, capped by what remains.
    const qint64 count = std::min(maxSize / frameBytes, info_.sampleCount - next_);
    if (count <= 0) {
        return 0;
    }
    std::string error;
    if (!clip_.getAudio(next_, count, reinterpret_cast<std::int16_t*>(data), error)) {
        // A failed fetch still delivers silence for the span, keeping the position advancing.
        std::fill_n(data, count * frameBytes, '\0');
    }
    next_ += count;
    delivered_ += count * frameBytes;
    return count * frameBytes;
}

} // namespace ombrel
