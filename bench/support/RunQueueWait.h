#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ombrel::bench {

// The nanoseconds this thread has waited for a processor while it could run: on a busy machine
// no code of the event loop can help that time, so the loop's own stall is its lateness less it.
class RunQueueWait {
public:
    RunQueueWait() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~RunQueueWait() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RunQueueWait(const RunQueueWait&) = delete;
    RunQueueWait& operator=(const RunQueueWait&) = delete;

    long long nanoseconds() const {
        char text[128];
        const ssize_t length = fd_ >= 0 ? ::pread(fd_, text, sizeof text - 1, 0) : -1;
        if (length <= 0) {
            return 0;
        }
        text[length] = 0;
        long long running = 0;
        long long waiting = 0;
        return std::sscanf(text, "%lld %lld", &running, &waiting) == 2 ? waiting : 0;
    }

private:
    int fd_;
};

} // namespace ombrel::bench
