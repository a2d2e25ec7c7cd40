/*
 * Runs the one-ahead worker. frame() and the worker thread pass a single request back and forth
 * through wanted_, made_, result_ and failure_, all guarded by mutex_ and signalled on changed_.
 * The caller posts n through ask(), the worker makes it with the lock released and posts the
 * result, and frame() takes it and then posts n + 1 before returning.
 */
#include "avs/clip/ReadAheadClip.h"

namespace ombrel::avs {

ReadAheadClip::ReadAheadClip(ClipPtr child)
    : VideoClip(child->video(), child->audio()), child_(std::move(child)) {
    // The thread starts in the constructor body, after every member (worker_ is declared last) is
    // initialised.
    worker_ = std::thread([this] { work(); });
}

ReadAheadClip::~ReadAheadClip() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // The worker checks stopping_ only between frames, so join waits for a frame in progress to
    // finish.
    worker_.join();
}

void ReadAheadClip::ask(int n) {
    wanted_ = n;
    made_ = -1;
    result_.reset();
    failure_ = nullptr;
    changed_.notify_all();
}

FramePtr ReadAheadClip::frame(int n) {
    std::unique_lock lock(mutex_);
    // A frame being made ahead that is not this one is waited for: the thread cannot drop it.
    changed_.wait(lock, [&] { return wanted_ < 0 || wanted_ == n; });
    // Nothing is pending and the ready result is not n (the first call, or a skip), so n is
    // requested now.
    if (wanted_ < 0 && made_ != n) {
        ask(n);
    }
    changed_.wait(lock, [&] { return wanted_ < 0 && made_ == n; });
    FramePtr picture = std::move(result_);
    const std::exception_ptr failure = failure_;
    made_ = -1;
    failure_ = nullptr;
    if (failure) {
        // Asked again, the frame is tried again: the failure may have been passing.
        std::rethrow_exception(failure);
    }
    // Asking ahead stops at the last frame.
    if (n + 1 < video_.frameCount) {
        ask(n + 1);
    }
    return picture;
}

void ReadAheadClip::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (wanted_ >= 0 && made_ != wanted_); });
        if (stopping_) {
            return;
        }
        const int n = wanted_;
        lock.unlock();
        FramePtr picture;
        std::exception_ptr failure;
        try {
            picture = child_->frame(n);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        result_ = std::move(picture);
        failure_ = failure;
        made_ = n;
        wanted_ = -1;
        changed_.notify_all();
    }
}

} // namespace ombrel::avs
