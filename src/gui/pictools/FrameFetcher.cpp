#include "gui/pictools/FrameFetcher.h"

#include <cstring>

namespace ombrel {

QImage frameImage(const Bitmap24& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_BGR888);
    // The image's rows are padded to 4 bytes and the bitmap's are not: copy row by row.
    for (int y = 0; y < bitmap.height; ++y) {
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
    stopping_ = false;
    worker_ = std::thread([this] { work(); });
    return frameImage(bitmap);
}

void FrameFetcher::stopWorker() {
    {
        std::lock_guard lock(requestLock_);
        stopping_ = true;
        pending_ = -1;
    }
    requested_.notify_all();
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
    {
        std::lock_guard lock(requestLock_);
        pending_ = std::clamp(frame, 0, frameCount_ - 1);
    }
    requested_.notify_one();
}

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

void FrameFetcher::work() {
    std::unique_lock lock(requestLock_);
    for (;;) {
        requested_.wait(lock, [this] { return stopping_ || pending_ >= 0; });
        if (stopping_) {
            return;
        }
        const int frame = pending_;
        pending_ = -1;
        lock.unlock();
        const QImage image = decode(frame);
        QMetaObject::invokeMethod(
            this, [this, frame, image] { emit frameReady(frame, image); }, Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace ombrel
