/*
 * The deadline is fixed once, from the steady clock, when the limit is built; FFmpeg's C interrupt
 * callback casts its opaque pointer back and asks reached(), where nonzero means stop.
 */
#include "media/ReadingLimit.h"

namespace ombrel::media {

ReadingLimit::ReadingLimit(std::optional<Clock::duration> allowed, const std::atomic<bool>* stop)
    : stop_(stop) {
    if (allowed) {
        deadline_ = Clock::now() + *allowed;
    }
}

bool ReadingLimit::timedOut() const {
    return deadline_ && Clock::now() >= *deadline_;
}

bool ReadingLimit::reached() const {
    return stopped() || timedOut();
}

int ReadingLimit::interrupted(void* opaque) {
    return static_cast<const ReadingLimit*>(opaque)->reached() ? 1 : 0;
}

} // namespace ombrel::media
