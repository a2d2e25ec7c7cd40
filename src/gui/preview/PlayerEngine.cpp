#include "gui/preview/PlayerEngine.h"

#include "gui/preview/AudioOutput.h"

#include <QTimer>

#include <algorithm>

namespace ombrel {

namespace {

// Pictures decoded ahead of the one shown: enough to ride out a slow picture, few enough that a
// seek throws little work away.
constexpr std::size_t queueLength = 3;

} // namespace

PlayerEngine::PlayerEngine(QString programFolder, QAudioDevice audioDevice)
    : programFolder_(std::move(programFolder)), audioDevice_(std::move(audioDevice)) {}

qint64 PlayerEngine::nowUs() {
    return steadyNowUs();
}

PlayerEngine::~PlayerEngine() {
    close();
}

PlayerEngine::Opened PlayerEngine::open(const QString& scriptPath) {
    close();
    Opened opened;
    std::string error;
    const std::string libraryPath =
        (programFolder_ + u'/' + QString::fromLatin1(avs::kFrameServerLibraryFileName))
            .toStdString();
    if (!library_.load(libraryPath, error) &&
        !library_.load(avs::kFrameServerLibraryFileName, error)) {
        opened.error = QString::fromStdString(error);
        return opened;
    }
    video_ = library_.server().openScript(scriptPath.toStdString(), error);
    if (!video_) {
        opened.error = QString::fromStdString(error);
        library_.unload();
        return opened;
    }
    const avs::VideoInfo info = video_->videoInfo();
    opened.width = info.width;
    opened.height = info.height;
    opened.frameCount = info.frameCount;
    opened.rate = FrameRate{info.frameRate.num, info.frameRate.den};
    if (opened.rate.num <= 0 || opened.rate.den <= 0) {
        opened.rate = FrameRate{25, 1};
    }
    if (!audioDevice_.isNull() && video_->audioInfo().present) {
        // A clip of its own for the sound: a clip serves one reader at a time, and the sound is
        // read on its own thread in steps unrelated to the pictures'.
        audio_ = AudioOutput::create(audioDevice_,
                                     library_.server().openScript(scriptPath.toStdString(), error));
        if (audio_) {
            audio_->setVolume(volume_ / 10000.0);
            opened.sound = true;
        }
    }
    QString error0;
    QImage first = decode(0, &error0);
    if (first.isNull()) {
        opened.error = error0;
        close();
        return opened;
    }
    opened_ = opened;
    tick_ = new QTimer(this);
    tick_->setSingleShot(true);
    tick_->setTimerType(Qt::PreciseTimer);
    connect(tick_, &QTimer::timeout, this, &PlayerEngine::tick);
    clock_.setPaused(0);
    queue_.clear();
    nextDecode_ = 1;
    present(0, std::move(first), false);
    return opened;
}

void PlayerEngine::close() {
    if (tick_) {
        tick_->stop();
        delete tick_;
        tick_ = nullptr;
    }
    queue_.clear();
    audio_.reset();
    video_.reset();
    library_.unload();
    clock_.setPaused(0);
    shown_ = -1;
}

PlaybackStats PlayerEngine::stats() const {
    QMutexLocker lock(&statsLock_);
    PlaybackStats copy = stats_;
    // The window asks only while the engine is open: the sound output outlives the call.
    if (audio_) {
        copy.audioBytes = audio_->delivered();
    }
    return copy;
}

QImage PlayerEngine::decode(int n, QString* error) {
    avs::FrameView view;
    std::string reason;
    if (!video_ || !video_->getFrame(n, avs::PixelFormat::Rgb32, view, reason)) {
        if (error) {
            *error = QString::fromStdString(reason);
        }
        return {};
    }
    // Rgb32 is B, G, R, A in memory, top row first: QImage's RGB32 on a little-endian machine.
    return QImage(view.planes[0], view.width, view.height, view.strides[0], QImage::Format_RGB32)
        .copy();
}

QImage PlayerEngine::decode(int n) {
    QString error;
    QImage image = decode(n, &error);
    if (image.isNull() && video_) {
        if (tick_) {
            tick_->stop();
        }
        stopSound();
        clock_.setPaused(opened_.rate.frameStartUs(std::max(shown_, 0)));
        emit failed(error);
    }
    return image;
}

void PlayerEngine::present(int n, QImage image, bool playing) {
    shown_ = n;
    if (playing) {
        QMutexLocker lock(&statsLock_);
        ++stats_.presented;
        stats_.presentedAtUs.push_back(nowUs());
        if (const std::optional<qint64> audio = audioPositionUs()) {
            stats_.avOffsetsUs.push_back(opened_.rate.frameStartUs(n) - *audio);
        }
    }
    emit framePresented(image, n);
}

void PlayerEngine::fillQueue() {
    nextDecode_ = std::max(nextDecode_, shown_ + 1);
    while (queue_.size() < queueLength && nextDecode_ < opened_.frameCount) {
        queue_.emplace_back(nextDecode_, decode(nextDecode_));
        ++nextDecode_;
    }
}

std::optional<qint64> PlayerEngine::audioPositionUs() const {
    return audio_ ? audio_->positionUs(nowUs()) : std::nullopt;
}

void PlayerEngine::startSound(qint64 positionUs) {
    if (audio_) {
        audio_->start(positionUs);
    }
}

void PlayerEngine::stopSound() {
    if (audio_) {
        audio_->stop();
    }
}

void PlayerEngine::play() {
    if (!video_ || clock_.running()) {
        return;
    }
    if (shown_ >= opened_.frameCount - 1) {
        seek(0);
    }
    const qint64 position = opened_.rate.frameStartUs(std::max(shown_, 0));
    clock_.start(position, nowUs());
    startSound(position);
    scheduleTick();
}

void PlayerEngine::pause() {
    if (!clock_.running()) {
        return;
    }
    tick_->stop();
    stopSound();
    clock_.setPaused(opened_.rate.frameStartUs(std::max(shown_, 0)));
}

void PlayerEngine::seek(int frame) {
    if (!video_) {
        return;
    }
    frame = std::clamp(frame, 0, std::max(0, opened_.frameCount - 1));
    const bool wasPlaying = clock_.running();
    if (wasPlaying) {
        tick_->stop();
        stopSound();
    }
    while (!queue_.empty() && queue_.front().first < frame) {
        queue_.pop_front();
    }
    QImage image;
    if (!queue_.empty() && queue_.front().first == frame) {
        image = std::move(queue_.front().second);
        queue_.pop_front();
    } else {
        queue_.clear();
        nextDecode_ = frame + 1;
        image = decode(frame);
    }
    present(frame, std::move(image), false);
    const qint64 position = opened_.rate.frameStartUs(frame);
    if (wasPlaying) {
        clock_.start(position, nowUs());
        startSound(position);
        scheduleTick();
    } else {
        clock_.setPaused(position);
    }
}

void PlayerEngine::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 10000);
    if (audio_) {
        audio_->setVolume(volume_ / 10000.0);
    }
}

void PlayerEngine::tick() {
    if (!video_ || !clock_.running()) {
        return;
    }
    const qint64 now = nowUs();
    if (const std::optional<qint64> audio = audioPositionUs()) {
        clock_.follow(*audio, now);
    }
    qint64 due = opened_.rate.frameAt(clock_.position(now));
    // The last picture is shown for its time however late it comes.
    if (due >= opened_.frameCount && shown_ < opened_.frameCount - 1) {
        due = opened_.frameCount - 1;
    }
    if (due >= opened_.frameCount) {
        tick_->stop();
        stopSound();
        clock_.setPaused(opened_.rate.frameStartUs(std::max(shown_, 0)));
        emit finished();
        return;
    }
    if (due > shown_) {
        int skipped = 0;
        while (!queue_.empty() && queue_.front().first < due) {
            queue_.pop_front();
            ++skipped;
        }
        QImage image;
        if (!queue_.empty() && queue_.front().first == due) {
            image = std::move(queue_.front().second);
            queue_.pop_front();
        } else {
            skipped = int(due - shown_ - 1);
            queue_.clear();
            nextDecode_ = int(due) + 1;
            image = decode(int(due));
        }
        if (skipped > 0) {
            QMutexLocker lock(&statsLock_);
            stats_.dropped += skipped;
        }
        present(int(due), std::move(image), true);
    }
    fillQueue();
    scheduleTick();
}

void PlayerEngine::scheduleTick() {
    const qint64 next = opened_.rate.frameStartUs(shown_ + 1);
    const qint64 waitUs = next - clock_.position(nowUs());
    // Woken a little early (timers round to milliseconds), the tick waits out the rest itself.
    tick_->start(int(std::max<qint64>(0, waitUs / 1000)));
}

} // namespace ombrel
