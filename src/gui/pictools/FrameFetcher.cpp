/*
 * Decodes a clip's frames for a preview window. open reads the first frame on the calling thread
 * and starts a worker. request hands a frame index to that worker, which decodes it and posts
 * frameReady to the fetcher's thread. grabberLock_ guards the grabber for every decode.
 * requestLock_ guards the pending request, the read-ahead index, the one-frame cache and the stop
 * flag. close stops and joins the worker before pointing the grabber at no file.
 */
#include "gui/pictools/FrameFetcher.h"

#include <cstring>

namespace ombrel {

QImage frameImage(const Bitmap24& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_BGR888);
    // The image's rows are padded to 4 bytes and the bitmap's are not: copy row by row.
    for (int y = 0; y < bitmap.height; ++y) {
        // For example, a width of 101 copies 303 bytes per row into an image row of 304 bytes.
        std::memcpy(image.scanLine(y), bitmap.row(y), std::size_t(bitmap.width) * 3);
    }
    return image;
}

FrameFetcher::FrameFetcher(MessagesInfo* messages, QObject* parent)
    : QObject(parent), grabber_(messages) {}

FrameFetcher::~FrameFetcher() {
    close();
}

QImage FrameFetcher::open(const QString& path) {
    // Closing first means that opening twice never leaves an old worker running.
    close();
    std::lock_guard lock(grabberLock_);
    grabber_.setFileName(path);
    opened_ = grabber_.isOpen();
    frameCount_ = opened_ ? grabber_.frameCount() : 0;
    size_ = opened_ ? QSize(grabber_.width(), grabber_.height()) : QSize();
    if (!opened_ || frameCount_ <= 0) {
        return {};
    }
    Bitmap24 bitmap;
    bitmap.setSize(grabber_.width(), grabber_.height());
    grabber_.drawFrame(bitmap);
    // Reset before the thread starts, because stopWorker left it set.
    stopping_ = false;
    worker_ = std::thread([this] { work(); });
    return frameImage(bitmap);
}

void FrameFetcher::stopWorker() {
    {
        std::lock_guard lock(requestLock_);
        stopping_ = true;
        // Clearing the request, the read-ahead and the cache keeps a reopened clip from showing a
        // frame of the old one.
        pending_ = -1;
        prefetch_ = -1;
        cachedFrame_ = -1;
        cached_ = QImage();
    }
    // Notifies after the lock is released, so the woken worker can take it at once.
    requested_.notify_all();
    // Not joinable when open never started a worker or it was already joined.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void FrameFetcher::close() {
    stopWorker();
    std::lock_guard lock(grabberLock_);
    grabber_.setFileName(QString());
    opened_ = false;
    frameCount_ = 0;
}

void FrameFetcher::request(int frame) {
    if (!opened_ || frameCount_ <= 0) {
        return;
    }
    // For example, 500 on a 300-frame clip asks for 299.
    frame = std::clamp(frame, 0, frameCount_ - 1);
    {
        std::lock_guard lock(requestLock_);
        // A cached frame is delivered at once under the lock, and any older pending request is
        // dropped.
        if (frame == cachedFrame_) {
            pending_ = -1;
            deliver(frame, cached_);
        } else {
            pending_ = frame;
        }
    }
    requested_.notify_one();
}

// Seek and draw happen under one lock, so framesNow and the worker never interleave their seeks.
QImage FrameFetcher::decode(int frame) {
    std::lock_guard lock(grabberLock_);
    Bitmap24 bitmap;
    bitmap.setSize(grabber_.width(), grabber_.height());
    grabber_.setCurrentFrame(frame);
    grabber_.drawFrame(bitmap);
    return frameImage(bitmap);
}

std::vector<QImage> FrameFetcher::framesNow(const std::vector<int>& frames) {
    std::vector<QImage> images;
    if (!opened_) {
        return images;
    }
    for (const int frame : frames) {
        images.push_back(decode(frame));
    }
    return images;
}

void FrameFetcher::deliver(int frame, const QImage& image) {
    // The queued call emits frameReady on the fetcher's thread even when the frame comes from the
    // worker; the image is captured by value.
    QMetaObject::invokeMethod(
        this, [this, frame, image] { emit frameReady(frame, image); }, Qt::QueuedConnection);
    // The read-ahead target is the next frame, or none after the last one.
    prefetch_ = frame + 1 < frameCount_ ? frame + 1 : -1;
}

void FrameFetcher::work() {
    std::unique_lock lock(requestLock_);
    for (;;) {
        // Sleeps until there is a stop, a request or a read-ahead target.
        requested_.wait(lock, [this] { return stopping_ || pending_ >= 0 || prefetch_ >= 0; });
        if (stopping_) {
            return;
        }
        if (pending_ >= 0) {
            const int frame = pending_;
            pending_ = -1;
            // The lock is released while decoding, so request can replace pending_ in the
            // meantime.
            lock.unlock();
            const QImage image = decode(frame);
            lock.lock();
            // A stop that arrives during the decode drops the frame undelivered.
            if (stopping_) {
                return;
            }
            deliver(frame, image);
            continue;
        }
        const int ahead = prefetch_;
        prefetch_ = -1;
        // The frame is already cached, so there is nothing to read.
        if (ahead == cachedFrame_) {
            continue;
        }
        lock.unlock();
        const QImage image = decode(ahead);
        lock.lock();
        cachedFrame_ = ahead;
        cached_ = image;
        // Asked for while it was being read: it goes out now instead of being read again.
        if (pending_ == ahead) {
            pending_ = -1;
            deliver(ahead, image);
        }
    }
}

} // namespace ombrel
