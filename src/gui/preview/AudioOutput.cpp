/*
 * Runs the sound device on a thread of its own. The constructor starts the thread and moves the
 * object onto it; each call is handed to that thread through onThread and waited on, so the sink,
 * feed and timer are created, used and deleted there. create checks the device and clip, then
 * setUp builds them; start and stop drive the sink, while the timer's read() records the device's
 * played time under lock_ for positionUs to extrapolate from any thread.
 */
#include "gui/preview/AudioOutput.h"

#include "gui/preview/AudioFeed.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QTimer>

#include <chrono>

namespace ombrel {

namespace {

// The device's buffer: long enough to ride out a busy machine, and pause and seek stop the sound
// at once whatever its length. The position read is the device's playing time, not what was
// buffered, so the length does not shift the pictures.
constexpr int bufferMs = 200;
// How often the device's position is read.
constexpr int readEveryMs = 5;

} // namespace

qint64 steadyNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<AudioOutput> AudioOutput::create(const QAudioDevice& device,
                                                 std::unique_ptr<avs::Clip> clip) {
    if (device.isNull() || !clip) {
        return nullptr;
    }
    const avs::AudioInfo info = clip->audioInfo();
    // Without sound, or with a non-positive rate or channel count, no audio format can be formed.
    if (!info.present || info.sampleRate <= 0 || info.channels <= 0) {
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(std::move(clip), info));
    // setUp fails when the device rejects the format; dropping the output here stops its thread.
    if (!output->setUp(device)) {
        return nullptr;
    }
    return output;
}

AudioOutput::AudioOutput(std::unique_ptr<avs::Clip> clip, const avs::AudioInfo& info)
    : clip_(std::move(clip)), info_(info) {
    thread_.setObjectName(QStringLiteral("preview sound"));
    thread_.start();
    // Moved after the thread starts, so that queued calls to this object run on it.
    moveToThread(&thread_);
}

AudioOutput::~AudioOutput() {
    onThread([this] {
        delete reader_;
        reader_ = nullptr;
        if (sink_) {
            sink_->stop();
        }
        delete sink_;
        sink_ = nullptr;
        delete feed_;
        feed_ = nullptr;
        // Detached while still on the sound thread, since only the thread an object lives in can
        // move it.
        moveToThread(nullptr);
    });
    thread_.quit();
    thread_.wait();
}

template <class Work> void AudioOutput::onThread(Work work) {
    // Runs `work` on the object's thread and blocks; from that same thread it would deadlock, so
    // callers must be on another thread.
    QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

bool AudioOutput::setUp(const QAudioDevice& device) {
    bool ready = false;
    onThread([&] {
        QAudioFormat format;
        format.setSampleRate(info_.sampleRate);
        format.setChannelCount(info_.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            return;
        }
        feed_ = new AudioFeed(*clip_, info_);
        feed_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(device, format);
        // The buffer holds bufferMs of sound: 48000 Hz stereo is 192000 bytes a second, so 38400
        // bytes.
        sink_->setBufferSize(int(feed_->bytesPerSecond() * bufferMs / 1000));
        reader_ = new QTimer;
        reader_->setTimerType(Qt::PreciseTimer);
        reader_->setInterval(readEveryMs);
        // The timer is not started here; start() runs it and stop() halts it.
        QObject::connect(reader_, &QTimer::timeout, [this] { read(); });
        ready = true;
    });
    return ready;
}

void AudioOutput::start(qint64 positionUs) {
    onThread([this, positionUs] {
        // The sink stops pulling before the feed is moved to the new position.
        sink_->stop();
        // Microseconds to sample frames: 1.5 s at 44100 Hz is 1500000 × 44100 / 1000000 = 66150.
        feed_->seekToSample(positionUs * info_.sampleRate / 1'000'000);
        startUs_ = positionUs;
        {
            QMutexLocker locked(&lock_);
            playing_ = true;
            // The old reading is dropped, so positionUs gives nothing until the device reports
            // time played from the new start.
            reading_.reset();
        }
        sink_->start(feed_);
        reader_->start();
    });
}

void AudioOutput::stop() {
    onThread([this] {
        reader_->stop();
        sink_->stop();
        QMutexLocker locked(&lock_);
        playing_ = false;
        reading_.reset();
    });
}

void AudioOutput::setVolume(double linear) {
    onThread([this, linear] { sink_->setVolume(linear); });
}

void AudioOutput::read() {
    if (sink_->state() != QAudio::ActiveState && sink_->state() != QAudio::IdleState) {
        return;
    }
    // processedUSecs counts from the latest start of the sink, so startUs_ is added to make a clip
    // position.
    const qint64 played = sink_->processedUSecs();
    const qint64 now = steadyNowUs();
    QMutexLocker locked(&lock_);
    // The device reports nothing played until the first samples have reached it.
    if (played > 0 && playing_) {
        reading_ = std::pair{startUs_ + played, now};
    }
}

std::optional<qint64> AudioOutput::positionUs(qint64 nowUs) const {
    QMutexLocker locked(&lock_);
    if (!playing_ || !reading_) {
        return std::nullopt;
    }
    // A reading of (2000000, 5000000) asked at now 5004000 gives 2004000.
    return reading_->first + (nowUs - reading_->second);
}

qint64 AudioOutput::delivered() const {
    // Zero when no feed was made.
    return feed_ ? feed_->delivered() : 0;
}

} // namespace ombrel
