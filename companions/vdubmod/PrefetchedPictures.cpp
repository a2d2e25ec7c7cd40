/*
 * Runs a producer thread that pulls frames first through first + count - 1 from a wrapped source.
 * It deep-copies each frame into owned buffers and keeps at most kAhead copies queued. picture()
 * on the caller's thread waits for the front copy, moves it into current_ and returns pointers
 * into it. One mutex and one condition variable carry every signal in both directions: free queue
 * space, a new copy, completion and stop. An exception from the source is stored, and picture()
 * rethrows it once the queue is empty.
 */
#include "vdubmod/PrefetchedPictures.h"

#include "vdubmod/RunnerError.h"

#include <cstring>

namespace ombrel::vdub {

PrefetchedPictures::PrefetchedPictures(PictureSource& source, std::int64_t first,
                                       std::int64_t count)
    : source_(source), format_(source.format()), first_(first), count_(count) {
    // Started in the constructor body, after every member is built, because fetch() reads them at
    // once.
    worker_ = std::thread([this] { fetch(); });
}

PrefetchedPictures::~PrefetchedPictures() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot check its condition and then start waiting after
        // the notify.
        stopping_ = true;
    }
    changed_.notify_all();
    // The join waits for any source_.picture() call in progress to return; the worker exits at its
    // next wait.
    worker_.join();
}

PrefetchedPictures::Copy PrefetchedPictures::copyOf(const XvidPicture& picture) const {
    const int width = format_.width;
    const int height = format_.height;
    struct Plane {
        int rowBytes;
        int rows;
    };
    std::vector<Plane> planes;
    // For 4:2:0 the chroma sizes round up. Example: 721x481 gives a luma plane of 721x481 and two
    // chroma planes of 361x241. RGB formats have one plane of 3 or 4 bytes per pixel.
    switch (format_.input) {
    case XvidInputFormat::Yuv420:
        planes = {{width, height},
                  {(width + 1) / 2, (height + 1) / 2},
                  {(width + 1) / 2, (height + 1) / 2}};
        break;
    case XvidInputFormat::Bgr24:
        planes = {{width * 3, height}};
        break;
    case XvidInputFormat::Bgr32:
        planes = {{width * 4, height}};
        break;
    }
    Copy copy;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Plane& plane = planes[i];
        copy.stride[i] = plane.rowBytes;
        // The copy packs rows tightly (its stride equals the row bytes), dropping any padding in
        // the source. The source offset is computed as a signed value, so a negative stride walks
        // upward.
        copy.planes[i].resize(std::size_t(plane.rowBytes) * std::size_t(plane.rows));
        for (int row = 0; row < plane.rows; ++row) {
            std::memcpy(copy.planes[i].data() + std::size_t(row) * std::size_t(plane.rowBytes),
                        picture.data[i] + std::ptrdiff_t(row) * picture.stride[i],
                        std::size_t(plane.rowBytes));
        }
    }
    return copy;
}

void PrefetchedPictures::fetch() {
    try {
        for (std::int64_t n = first_; n < first_ + count_; ++n) {
            {
                std::unique_lock lock(mutex_);
                // Blocks while kAhead copies wait unread, or returns at once when stopping.
                changed_.wait(lock, [this] { return stopping_ || ready_.size() < kAhead; });
                if (stopping_) {
                    return;
                }
            }
            // Copied outside the lock, so the consumer can take frames while the source decodes.
            // The copy must be made before the next source call, because the source's picture
            // lives only until then.
            Copy copy = copyOf(source_.picture(n));
            {
                std::lock_guard lock(mutex_);
                ready_.push_back(std::move(copy));
            }
            changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

// The frame number is ignored: copies come out in fetch order, so callers must ask for frames in
// sequence.
XvidPicture PrefetchedPictures::picture(std::int64_t) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || done_; });
        // Reached when the worker has stopped with nothing queued: either after a failure, or when
        // more than count frames are asked for.
        if (ready_.empty()) {
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            throw RunnerError("The video ended before its last frame");
        }
        // current_ owns the returned buffers, keeping the pointers valid until the next call;
        // replacing it frees the previous frame.
        current_ = std::move(ready_.front());
        ready_.pop_front();
    }
    // Wakes the worker if it is waiting for queue space.
    changed_.notify_all();
    XvidPicture picture;
    for (int i = 0; i < 3; ++i) {
        // Planes the format does not use (the second and third for RGB) are handed out as null
        // pointers with stride 0.
        picture.data[i] = current_.planes[i].empty() ? nullptr : current_.planes[i].data();
        picture.stride[i] = current_.stride[i];
    }
    return picture;
}

} // namespace ombrel::vdub
