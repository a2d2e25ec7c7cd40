#pragma once

#include "platform/avifile/FrameGrabber.h"

#include <QImage>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel {

// A frame grabber's 24-bit bitmap as an image (rows padded as the image wants them).
QImage frameImage(const Bitmap24& bitmap);

// The frames of a tool's script, for a window. Opening and the first frame happen at once, so
// the window can size itself; after that, frames are decoded on a worker thread: each request
// replaces the one still waiting, so however fast the slider moves, the worker never falls
// behind and the last frame shown is the last one asked for. While idle, the worker decodes the
// frame after the last one shown, so stepping forward is answered at once.
class FrameFetcher : public QObject {
    Q_OBJECT
public:
    explicit FrameFetcher(MessagesInfo* messages = nullptr, QObject* parent = nullptr);
    ~FrameFetcher() override;

    // Opens the script and returns its first frame; a null image when it cannot be opened.
    QImage open(const QString& path);
    // Stops the worker and points the grabber at no file.
    void close();

    bool isOpen() const { return opened_; }
    int frameCount() const { return frameCount_; }
    QSize frameSize() const { return size_; }

    // Asks for frame `frame` (clamped to the clip); frameReady follows unless a newer request
    // replaces this one first.
    void request(int frame);

    // Decodes the frames now, on the calling thread, between the worker's frames.
    std::vector<QImage> framesNow(const std::vector<int>& frames);

signals:
    void frameReady(int frame, const QImage& image);

private:
    QImage decode(int frame);
    void work();
    // With the request lock held: hands the frame to the window and reads ahead.
    void deliver(int frame, const QImage& image);
    void stopWorker();

    FrameGrabber grabber_;
    std::mutex grabberLock_;
    bool opened_ = false;
    int frameCount_ = 0;
    QSize size_;

    std::mutex requestLock_;
    std::condition_variable requested_;
    int pending_ = -1;
    int prefetch_ = -1;
    int cachedFrame_ = -1;
    QImage cached_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace ombrel
