/*
 * A producer and a consumer around one mutex and condition variable. run() on the background
 * thread decodes frame next_ while the queue has room, appends it and advances; take() on the
 * caller's thread pops frames and restarts the producer whenever the wanted frame is not on its
 * way. generation_ is bumped on each restart so a frame finished for an abandoned position is
 * discarded. A decode failure halts the producer until the next restart.
 */
#include "gui/preview/FrameDecoder.h"

#include <string>

namespace ombrel {

FrameDecoder::FrameDecoder(avs::Clip& clip, int frameCount)
    : clip_(clip), frameCount_(frameCount), thread_([this] { run(); }) {}

FrameDecoder::~FrameDecoder() {
    {
        std::lock_guard locked(lock_);
        // Set under the lock, then notified, so run() cannot miss the wake-up between checking and
        // waiting.
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FrameDecoder::restart(int from) {
    {
        std::lock_guard locked(lock_);
        queue_.clear();
        next_ = from;
        failure_.reset();
        ++generation_;
    }
    changed_.notify_all();
}

bool FrameDecoder::coming(int n) const {
    return queue_.empty() ? next_ == n : queue_.front().first == n;
}

FrameDecoder::Taken FrameDecoder::take(int n, bool wait) {
    Taken taken;
    std::unique_lock locked(lock_);
    // Frames before n are stale: take(5) with 3, 4 and 5 queued drops two and counts them skipped.
    while (!queue_.empty() && queue_.front().first < n) {
        queue_.pop_front();
        ++taken.skipped;
    }
    if (!coming(n) && !(failure_ && failure_->first == n)) {
        // Behind, or elsewhere after a seek: start again at n; what lay between is never shown.
        if (queue_.empty() && next_ < n) {
            taken.skipped += n - next_;
        }
        queue_.clear();
        next_ = n;
        failure_.reset();
        ++generation_;
        changed_.notify_all();
    }
    if (wait) {
        // Also wakes on quit_, so a wait during destruction returns with nothing.
        changed_.wait(locked, [&] {
            return (!queue_.empty() && queue_.front().first == n) ||
                   (failure_ && failure_->first == n) || quit_;
        });
    }
    if (!queue_.empty() && queue_.front().first == n) {
        taken.frame = std::move(queue_.front().second);
        queue_.pop_front();
        // A queue slot has freed up, which may let run() go on.
        changed_.notify_all();
    } else if (failure_ && failure_->first == n) {
        taken.error = failure_->second;
    }
    return taken;
}

void FrameDecoder::run() {
    std::unique_lock locked(lock_);
    while (true) {
        changed_.wait(locked, [&] {
            return quit_ || (queue_.size() < queueLength && next_ < frameCount_ && !failure_);
        });
        if (quit_) {
            return;
        }
        const int n = next_;
        const unsigned generation = generation_;
        // Unlocked during the decode so that take() and restart() are not held up by a slow frame.
        locked.unlock();
        avs::FrameView view;
        std::string error;
        QImage image;
        const bool served = clip_.getFrame(n, avs::PixelFormat::Rgb32, view, error);
        if (served) {
            // Rgb32 is B, G, R, A in memory, top row first: QImage's RGB32 on a little-endian
            // machine.
            image = QImage(view.planes[0], view.width, view.height, view.strides[0],
                           QImage::Format_RGB32)
                        .copy();
        }
        locked.lock();
        if (generation != generation_) {
            // A restart happened meanwhile, so this result belongs to an abandoned position.
            continue;
        }
        if (served) {
            queue_.emplace_back(n, std::move(image));
            ++next_;
        } else {
            // The failure is kept for take() to report; run()'s wait condition needs no failure,
            // so it idles until a restart clears it.
            failure_ = std::pair{n, QString::fromStdString(error)};
        }
        changed_.notify_all();
    }
}

} // namespace ombrel
