#pragma once

#include <atomic>
#include <chrono>
#include <optional>

namespace ombrel::media {

// When FFmpeg must stop reading: at a deadline, so that no file can keep a caller waiting, or
// when the caller raises its stop flag. FFmpeg asks through its interrupt callback and through
// every read of the file's bytes.
class ReadingLimit {
public:
    using Clock = std::chrono::steady_clock;

    // No deadline when `allowed` is empty.
    explicit ReadingLimit(std::optional<Clock::duration> allowed,
                          const std::atomic<bool>* stop = nullptr);

    bool reached() const;
    // Whether the deadline, rather than the stop flag, ended the reading.
    bool timedOut() const;
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // FFmpeg's interrupt callback; `opaque` is a ReadingLimit.
    static int interrupted(void* opaque);

private:
    std::optional<Clock::time_point> deadline_;
    const std::atomic<bool>* stop_;
};

} // namespace ombrel::media
