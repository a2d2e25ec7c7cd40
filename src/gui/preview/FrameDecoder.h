#pragma once

#include "avs/api/FrameServer.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace ombrel {

// Decodes the pictures of a clip ahead of time on a thread of its own, in order from a starting
// frame, into a small queue, so a slow picture never holds up the one being shown. The clip is
// used by this thread alone from construction to destruction.
class FrameDecoder {
public:
    static constexpr std::size_t queueLength = 6;

    FrameDecoder(avs::Clip& clip, int frameCount);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Throws away what was decoded and goes on from frame `from`.
    void restart(int from);

    struct Taken {
        std::optional<QImage> frame; // frame n, when decoded
        int skipped = 0;             // earlier frames thrown away unshown
        QString error;               // frame n could not be served
    };
    // Frame n, dropping the frames before it. Without `wait` it returns at once (nothing when n
    // is not decoded yet, or the decoder is not at n: it restarts there). With `wait` it blocks
    // until frame n is decoded, restarting there when needed.
    Taken take(int n, bool wait);

private:
    void run();
    // With the lock held: whether frame n is on its way (in the queue or next to decode).
    bool coming(int n) const;

    avs::Clip& clip_;
    const int frameCount_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<int, QImage>> queue_;
    int next_ = 0;
    unsigned generation_ = 0;
    std::optional<std::pair<int, QString>> failure_; // frame and reason
    bool quit_ = false;
    std::thread thread_;
};

} // namespace ombrel
