#pragma once

#include "avs/clip/Clip.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace ombrel::avs {

// Makes the frames of `child` on a thread of its own, one ahead: while the steps after it work
// on frame n, the steps before it already make frame n + 1, so that a chain served frame after
// frame keeps two processors busy. Only that thread ever touches `child` and the clips below it,
// which therefore need no locks. A frame asked for out of order is made on request (after the
// one being made ahead, which cannot be cut short); a failure reaches the caller only for a
// frame it asked for.
class ReadAheadClip : public VideoClip {
public:
    explicit ReadAheadClip(ClipPtr child);
    ~ReadAheadClip() override;

    FramePtr frame(int n) override;

private:
    void work();
    // Hands frame n to the thread; the lock is held.
    void ask(int n);

    ClipPtr child_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // The frame the thread is to make or is making, or -1.
    int wanted_ = -1;
    // The last frame the thread made, or its failure.
    int made_ = -1;
    FramePtr result_;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace ombrel::avs
