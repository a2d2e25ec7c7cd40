#pragma once

#include "avs/api/FrameServer.h"

#include <QIODevice>

#include <atomic>

namespace ombrel {

// The script's sound as a stream of 16-bit samples that a QAudioSink pulls. Lives on the
// player engine's thread, the only one that touches its clip.
class AudioFeed : public QIODevice {
    Q_OBJECT
public:
    AudioFeed(avs::Clip& clip, const avs::AudioInfo& info, QObject* parent = nullptr);

    // The next sample frame handed out.
    void seekToSample(qint64 sample);
    qint64 bytesPerSecond() const;
    // Bytes handed to the sound device since the feed was made.
    qint64 delivered() const { return delivered_; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    avs::Clip& clip_;
    avs::AudioInfo info_;
    qint64 next_ = 0;
    std::atomic<qint64> delivered_{0};
};

} // namespace ombrel
