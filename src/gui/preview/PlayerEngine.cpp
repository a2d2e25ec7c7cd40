/*
 * Drives playback for the preview window. open loads the frame-server library, opens the script
 * for pictures and, when there is a sound device and the clip has sound, again for the sound, then
 * shows frame 0. A single-shot timer calls tick(), which hands the sound's position to the clock,
 * asks the decoder for the frame due without waiting, and reschedules itself for the next frame's
 * start. play, pause and seek keep clock, sound and shown frame together, while fail and the end
 * stop them, leaving the clock paused at the shown frame. Statistics sit under statsLock_ for
 * another thread to read.
 */
#include "gui/preview/PlayerEngine.h"

#include "gui/preview/AudioOutput.h"
#include "gui/preview/FrameDecoder.h"

#include <QTimer>

#include <algorithm>

namespace ombrel {

namespace {

// A picture not decoded when due is looked for again this soon.
constexpr int notReadyRetryMs = 2;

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
    // The library beside the program is tried first, then the bare file name for the system's own
    // search.
    if (!library_.load(libraryPath, error) &&
        !library_.load(avs::kFrameServerLibraryFileName, error)) {
        opened.error = QString::fromStdString(error);
        return opened;
    }
    video_ = library_.server().openScript(scriptPath.toStdString(), error);
    if (!video_) {
        opened.error = QString::fromStdString(error);
        // Unloaded so a failed open leaves nothing loaded.
        library_.unload();
        return opened;
    }
    const avs::VideoInfo info = video_->videoInfo();
    opened.width = info.width;
    opened.height = info.height;
    opened.frameCount = info.frameCount;
    opened.rate = FrameRate{info.frameRate.num, info.frameRate.den};
    if (opened.rate.num <= 0 || opened.rate.den <= 0) {
        // A missing or invalid rate falls back to 25 frames a second so frame times stay defined.
        opened.rate = FrameRate{25, 1};
    }
    if (!audioDevice_.isNull() && video_->audioInfo().present) {
        // A clip of its own for the sound: a clip serves one reader at a time, and the sound is
        // read on its own thread in steps unrelated to the pictures'.
        audio_ = AudioOutput::create(audioDevice_,
                                     library_.server().openScript(scriptPath.toStdString(), error));
        // Without a working sound output the clip plays silently and opened.sound stays false.
        if (audio_) {
            // Volume 0 to 10000 maps to 0.0 to 1.0: 7500 gives 0.75.
            audio_->setVolume(volume_ / 10000.0);
            opened.sound = true;
        }
    }
    // A negative frame count becomes zero, so the decoder decodes nothing.
    decoder_ = std::make_unique<FrameDecoder>(*video_, std::max(0, opened.frameCount));
    // Waits for frame 0, so a script that cannot serve pictures fails here with the decoder's
    // reason.
    FrameDecoder::Taken first = decoder_->take(0, true);
    if (!first.frame) {
        opened.error = first.error;
        // close() undoes the whole open, sound output and library included.
        close();
        return opened;
    }
    opened_ = opened;
    tick_ = new QTimer(this);
    // Single-shot: each tick decides when the next one fires.
    tick_->setSingleShot(true);
    tick_->setTimerType(Qt::PreciseTimer);
    connect(tick_, &QTimer::timeout, this, &PlayerEngine::tick);
    // Paused at time 0, matching frame 0 shown next.
    clock_.setPaused(0);
    present(0, std::move(*first.frame), false);
    return opened;
}

void PlayerEngine::close() {
    if (tick_) {
        tick_->stop();
        delete tick_;
        tick_ = nullptr;
    }
    // The decoder's thread reads video_, so it goes before the clips, and the clips before the
    // library that served them is unloaded.
    decoder_.reset();
    audio_.reset();
    video_.reset();
    library_.unload();
    clock_.setPaused(0);
    // -1 marks that no frame is shown.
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

void PlayerEngine::fail(const QString& reason) {
    if (tick_) {
        tick_->stop();
    }
    stopSound();
    // The clock pauses at the start of the shown frame, with -1 taken as frame 0.
    clock_.setPaused(opened_.rate.frameStartUs(std::max(shown_, 0)));
    emit failed(reason);
}

// Only frames shown while playing enter the statistics; the first frame and seeks do not.
void PlayerEngine::present(int n, QImage image, bool playing) {
    shown_ = n;
    if (playing) {
        QMutexLocker lock(&statsLock_);
        ++stats_.presented;
        stats_.presentedAtUs.push_back(nowUs());
        if (const std::optional<qint64> audio = audioPositionUs()) {
            // Picture time minus sound time: positive when the picture is ahead of the sound.
            stats_.avOffsetsUs.push_back(opened_.rate.frameStartUs(n) - *audio);
        }
    }
    emit framePresented(image, n);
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
    // At or past the last frame, play starts over from frame 0.
    if (shown_ >= opened_.frameCount - 1) {
        seek(0);
    }
    // Clock and sound both start at the shown frame's start time, so they begin in step.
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
    // Clamped into the clip: with 100 frames seek(150) goes to 99 and seek(-3) to 0; an empty clip
    // clamps to 0.
    frame = std::clamp(frame, 0, std::max(0, opened_.frameCount - 1));
    const bool wasPlaying = clock_.running();
    // Ticks and sound stop during the blocking decode so nothing runs ahead while the frame is
    // fetched.
    if (wasPlaying) {
        tick_->stop();
        stopSound();
    }
    // Waits for the frame, restarting the decoder there when it was elsewhere.
    FrameDecoder::Taken taken = decoder_->take(frame, true);
    if (!taken.frame) {
        fail(taken.error);
        return;
    }
    present(frame, std::move(*taken.frame), false);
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
        // The sound's position, when there is one, is handed to the clock before the due frame is
        // worked out.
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
        // The clock stays on the last frame shown, so a later play() starts over from 0.
        emit finished();
        return;
    }
    if (due > shown_) {
        FrameDecoder::Taken taken = decoder_->take(int(due), false);
        // Frames the decoder threw away to reach `due` count as dropped.
        if (taken.skipped > 0) {
            QMutexLocker lock(&statsLock_);
            stats_.dropped += taken.skipped;
        }
        if (!taken.error.isEmpty()) {
            fail(taken.error);
            return;
        }
        if (!taken.frame) {
            // Not decoded yet: it is shown as soon as it is, or dropped when the next is due.
            tick_->start(notReadyRetryMs);
            return;
        }
        present(int(due), std::move(*taken.frame), true);
    }
    scheduleTick();
}

void PlayerEngine::scheduleTick() {
    // The next wake-up aims at the start of the frame after the shown one.
    const qint64 next = opened_.rate.frameStartUs(shown_ + 1);
    // Integer division rounds down: 12900 µs waits 12 ms, and a negative wait, when already late,
    // becomes 0.
    const qint64 waitUs = next - clock_.position(nowUs());
    // Woken a little early (timers round to milliseconds), the tick waits out the rest itself.
    tick_->start(int(std::max<qint64>(0, waitUs / 1000)));
}

} // namespace ombrel
