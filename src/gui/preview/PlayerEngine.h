#pragma once

#include "avs/api/FrameServerLibrary.h"
#include "preview/PlaybackClock.h"

#include <QAudioDevice>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QTimer;

namespace ombrel {

class AudioOutput;
class FrameDecoder;

// What the engine measured while playing, for the benchmark and the tests.
struct PlaybackStats {
    int presented = 0;
    int dropped = 0;
    qint64 audioBytes = 0; // handed to the sound device

    // The monotonic time of each picture handed out while playing, in microseconds.
    std::vector<qint64> presentedAtUs;
    // Picture start minus the sound's position when the picture was handed out, microseconds.
    std::vector<qint64> avOffsetsUs;
};

// The player's engine. It lives on a thread of its own (every call below runs there; the window
// posts them): it opens the script through the frame server, has a decoder thread decode pictures
// a little ahead of time into a small queue, hands each one out when the clock reaches it (late
// ones are dropped), and has the sound played by a QAudioSink in pull mode on a third thread. With
// sound the sound device's position is the master clock; without a sound device, or a clip without
// sound, a monotonic clock drives the pictures alone.
class PlayerEngine : public QObject {
    Q_OBJECT
public:
    struct Opened {
        QString error; // empty when opened
        int width = 0;
        int height = 0;
        int frameCount = 0;
        FrameRate rate;
        bool sound = false; // the sound is played (a device and a clip with sound)
    };

    // `audioDevice` null: no sound device, pictures alone.
    PlayerEngine(QString programFolder, QAudioDevice audioDevice);
    ~PlayerEngine() override;

    Opened open(const QString& scriptPath);
    void play();
    void pause();
    // Shows frame n (clamped) and goes on from there, playing or paused as before.
    void seek(int frame);
    void setVolume(int volume); // 0..10000, linear
    // Releases the sound device, the clips and the frame server.
    void close();

    bool playing() const { return clock_.running(); }
    int currentFrame() const { return shown_; }
    PlaybackStats stats() const;

signals:
    void framePresented(const QImage& frame, int number);
    // Played to the end; the engine paused on the last picture.
    void finished();
    // A picture could not be served while playing; the engine stopped.
    void failed(const QString& reason);

private:
    // A picture could not be served: the engine stops and reports it.
    void fail(const QString& reason);
    void present(int n, QImage image, bool playing);
    void tick();
    void scheduleTick();
    static qint64 nowUs();
    std::optional<qint64> audioPositionUs() const;
    void startSound(qint64 positionUs);
    void stopSound();

    QString programFolder_;
    QAudioDevice audioDevice_;
    avs::FrameServerLibrary library_;
    std::unique_ptr<avs::Clip> video_;
    std::unique_ptr<AudioOutput> audio_;
    Opened opened_;
    PlaybackClock clock_;
    QTimer* tick_ = nullptr;
    std::unique_ptr<FrameDecoder> decoder_;
    int shown_ = -1;
    int volume_ = 10000;

    mutable QMutex statsLock_;
    PlaybackStats stats_;
};

} // namespace ombrel
