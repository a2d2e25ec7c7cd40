#pragma once

#include "avs/api/FrameServer.h"

#include <QAudioDevice>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <memory>
#include <optional>

class QAudioSink;
class QTimer;

namespace ombrel {

class AudioFeed;

// The script's sound played through a QAudioSink in pull mode, on a thread of its own so that
// decoding pictures never starves the sound device. It owns the clip it reads the sound from.
// Its clock is the sound device's own playing time of the stream, read every few milliseconds
// and published with the moment it was read, so the pictures' thread can ask for it at any time.
// Every function is called from one other thread (the player engine's).
class AudioOutput : public QObject {
    Q_OBJECT
public:
    // Nothing when the device cannot play the clip's sound.
    static std::unique_ptr<AudioOutput> create(const QAudioDevice& device,
                                               std::unique_ptr<avs::Clip> clip);
    ~AudioOutput() override;

    // Plays from clip position `positionUs`; stop() silences it at once.
    void start(qint64 positionUs);
    void stop();
    void setVolume(double linear);

    // The sound's clip position now (monotonic microseconds `nowUs`, steady clock), extrapolated
    // from the last reading; nothing while stopped or before the first reading.
    std::optional<qint64> positionUs(qint64 nowUs) const;
    // Bytes handed to the device so far.
    qint64 delivered() const;

private:
    AudioOutput(std::unique_ptr<avs::Clip> clip, const avs::AudioInfo& info);
    bool setUp(const QAudioDevice& device);
    void read();
    // Runs `work` on the sound's thread and waits for it.
    template <class Work> void onThread(Work work);

    QThread thread_;
    std::unique_ptr<avs::Clip> clip_;
    avs::AudioInfo info_;
    QAudioSink* sink_ = nullptr;
    AudioFeed* feed_ = nullptr;
    QTimer* reader_ = nullptr;
    qint64 startUs_ = 0;

    mutable QMutex lock_;
    bool playing_ = false;
    std::optional<std::pair<qint64, qint64>> reading_; // (clip position, read at), microseconds
};

// Microseconds of the steady clock, the time base of every player thread.
qint64 steadyNowUs();

} // namespace ombrel
