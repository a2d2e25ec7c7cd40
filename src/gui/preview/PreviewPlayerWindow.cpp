/*
 * A modal dialog that plays a preview script through a PlayerEngine moved onto a QThread of its
 * own. User actions become closures that onEngine queues onto that thread. The engine's
 * framePresented, finished and failed signals come back across threads and update the picture,
 * slider and labels. load() must come before exec(): it blocks on the engine's open, sizes the
 * window and starts playing. playing_ and requestedFrame_ mirror the engine on this side, so
 * buttons and keys respond before the engine has acted. shutDown() runs from done() or the
 * destructor; it closes the engine, stops the thread and lets the thread's finished signal delete
 * the engine.
 */
#include "gui/preview/PreviewPlayerWindow.h"

#include "gui/preview/FrameWidget.h"
#include "gui/preview/PlayerControlNames.h"
#include "i18n/Marker.h"
#include "platform/Folders.h"
#include "platform/MessagesInfo.h"
#include "platform/avifile/AviFileFrameSize.h"
#include "preview/Hms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <cmath>

namespace ombrel {

namespace {

constexpr int sliderHeight = 30;
constexpr int labelHeight = 25;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int separatorWidth = 12;
constexpr int volumeWidth = 100;
// What a window frame adds around the client area, kept free when the picture is scaled down.
constexpr int frameAllowance = 48;
// The seek while the position slider is dragged waits this long for the drag to rest.
constexpr int dragSeekMs = 60;

// Negative frames, such as an unset position, count as frame 0, and the division truncates to
// whole seconds for formatHms.
qint64 frameSeconds(const PlayerEngine::Opened& clip, int frame) {
    return clip.rate.frameStartUs(std::max(frame, 0)) / 1'000'000;
}

} // namespace

QAudioDevice PreviewPlayerWindow::defaultAudioDevice() {
    // The null QAudioDevice returned for a machine without outputs makes the engine play pictures
    // alone.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        return {};
    }
    return QMediaDevices::defaultAudioOutput();
}

PreviewPlayerWindow::PreviewPlayerWindow(MessagesInfo& messages, QWidget* parent,
                                         QAudioDevice audioDevice)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      messages_(messages) {
    setObjectName(QString::fromLatin1(playercontrols::playerWindow));
    setWindowTitle(tr_("Ombrel preview player"));
    setModal(true);

    picture_ = new FrameWidget(this);
    picture_->setContextMenuPolicy(Qt::CustomContextMenu);
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setObjectName(QString::fromLatin1(playercontrols::positionSlider));
    positionLabel_ = new QLabel(tr_("Time"), this);
    positionLabel_->setObjectName(QString::fromLatin1(playercontrols::positionLabel));
    positionLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    separator_ = new QLabel(QStringLiteral("|"), this);
    separator_->setObjectName(QString::fromLatin1(playercontrols::separatorLabel));
    separator_->setAlignment(Qt::AlignCenter);
    durationLabel_ = new QLabel(tr_("Duration"), this);
    durationLabel_->setObjectName(QString::fromLatin1(playercontrols::durationLabel));
    play_ = new QPushButton(tr_("Play"), this);
    play_->setObjectName(QString::fromLatin1(playercontrols::playButton));
    stop_ = new QPushButton(tr_("Stop"), this);
    stop_->setObjectName(QString::fromLatin1(playercontrols::stopButton));
    // The keys belong to the picture: a click on a button leaves the focus where it was.
    play_->setFocusPolicy(Qt::NoFocus);
    stop_->setFocusPolicy(Qt::NoFocus);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QString::fromLatin1(playercontrols::volumeSlider));
    volume_->setRange(0, 10000);
    volume_->setTickInterval(1000);
    volume_->setPageStep(1000);
    volume_->setValue(10000);
    volumeLabel_ = new QLabel(tr_("Volume"), this);
    volumeLabel_->setObjectName(QString::fromLatin1(playercontrols::volumeLabel));
    volumeLabel_->setAlignment(Qt::AlignCenter);

    popup_ = new QMenu(this);
    popup_->setObjectName(QString::fromLatin1(playercontrols::popupMenu));
    const QString blanks = QStringLiteral("   ");
    // Each entry acts only when the state differs, so Play while playing does nothing instead of
    // toggling.
    playAction_ = popup_->addAction(blanks + tr_("&Play"), this, [this] {
        if (!playing_) {
            togglePlay();
        }
    });
    pauseAction_ = popup_->addAction(blanks + tr_("Pa&use"), this, [this] {
        if (playing_) {
            togglePlay();
        }
    });
    popup_->addAction(blanks + tr_("&Stop"), this, &PreviewPlayerWindow::stop);
    connect(picture_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(picture_->mapToGlobal(at)); });

    connect(play_, &QPushButton::clicked, this, &PreviewPlayerWindow::togglePlay);
    connect(stop_, &QPushButton::clicked, this, &PreviewPlayerWindow::stop);
    connect(volume_, &QSlider::valueChanged, this,
            [this](int value) { onEngine([value](PlayerEngine& e) { e.setVolume(value); }); });

    // Each sliderMoved restarts this single-shot timer, so during a drag the engine gets one seek
    // only after the handle has rested for 60 ms. The label follows the handle at once.
    dragSeek_.setSingleShot(true);
    dragSeek_.setInterval(dragSeekMs);
    connect(&dragSeek_, &QTimer::timeout, this, [this] { seek(position_->sliderPosition()); });
    connect(position_, &QSlider::sliderMoved, this, [this](int frame) {
        showPosition(frame);
        dragSeek_.start();
    });
    // Releasing cancels any pending drag seek and seeks to the final position immediately.
    connect(position_, &QSlider::sliderReleased, this, [this] {
        dragSeek_.stop();
        seek(position_->sliderPosition());
    });
    // Keys and clicks on the groove move the slider without a drag.
    connect(position_, &QSlider::actionTriggered, this, [this](int action) {
        // Drags are left to the timer above; steps, page steps and jumps seek at once. When
        // actionTriggered fires, sliderPosition already holds the new position.
        if (action != QAbstractSlider::SliderMove) {
            seek(position_->sliderPosition());
        }
    });

    // Created without a parent so it can move to thread_. The connection below deletes it through
    // deleteLater once the thread finishes.
    engine_ = new PlayerEngine(folders::programFolder(), std::move(audioDevice));
    engine_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, engine_, &QObject::deleteLater);
    connect(engine_, &PlayerEngine::framePresented, this, &PreviewPlayerWindow::showFrame);
    connect(engine_, &PlayerEngine::finished, this, [this] { setPlaying(false); });
    connect(engine_, &PlayerEngine::failed, this, &PreviewPlayerWindow::playingFailed);
    thread_.setObjectName(QStringLiteral("preview player"));
    thread_.start();
}

PreviewPlayerWindow::~PreviewPlayerWindow() {
    shutDown();
}

// After shutDown engine_ is null and the work is dropped. With wait the caller blocks on
// BlockingQueuedConnection, which deadlocks if called from the engine's own thread.
void PreviewPlayerWindow::onEngine(std::function<void(PlayerEngine&)> work, bool wait) {
    if (!engine_) {
        return;
    }
    PlayerEngine* engine = engine_;
    QMetaObject::invokeMethod(
        engine, [engine, work = std::move(work)] { work(*engine); },
        wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void PreviewPlayerWindow::showError(const QString& text) {
    // An arrow cursor overrides any busy cursor while the box is up, and is restored afterwards.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    messages_.ask(Message{i18n::translate(N_("Preview player - Error!")), text, MessageIcon::Error,
                          MessageButtons::Ok});
    QApplication::restoreOverrideCursor();
}

bool PreviewPlayerWindow::load(const QString& scriptPath) {
    // The frame size is read from the script first; if either value is missing, the engine is
    // never asked to open it.
    const std::optional<int> width = avsFrameSize(scriptPath, QStringLiteral("width"));
    const std::optional<int> height = avsFrameSize(scriptPath, QStringLiteral("height"));
    if (!width || !height) {
        showError(tr_("The AVS file could not be opened. Check it."));
        return false;
    }
    PlayerEngine::Opened opened;
    // Capturing opened by reference works because wait is true: this thread blocks until the
    // engine thread has written it.
    onEngine([&](PlayerEngine& engine) { opened = engine.open(scriptPath); }, true);
    if (!opened.error.isEmpty() || *width <= 0 || *height <= 0) {
        showError(tr_("The player was not able to render video/audio streams.") +
                  QStringLiteral("\r\n") + tr_("The player will now be terminated."));
        return false;
    }
    opened_ = opened;
    layOut(*width, *height);
    position_->setRange(0, std::max(0, opened_.frameCount - 1));
    // A page step is the frame reached at ten seconds and a tick the one at a minute, both at
    // least 1 for very low rates.
    position_->setPageStep(std::max(1, int(opened_.rate.frameAt(10'000'000))));
    position_->setTickInterval(std::max(1, int(opened_.rate.frameAt(60'000'000))));
    durationLabel_->setText(tr_("Duration") + QStringLiteral(": ") +
                            formatHms(frameSeconds(opened_, opened_.frameCount)));
    showPosition(0);
    const int volume = volume_->value();
    // The volume is set before play, so the first sound comes at the slider's level.
    onEngine([volume](PlayerEngine& e) {
        e.setVolume(volume);
        e.play();
    });
    setPlaying(true);
    picture_->setFocus();
    return true;
}

// The picture gets 30 px margins at the sides and 38 px below it, and is scaled by one factor that
// never enlarges it (clamped 0.1..1). For example, a 1920x1080 clip on an available area of
// 1920x1040 gives fitWidth 1812/1920 = 0.944 and fitHeight 811/1080 = 0.751. That yields a
// 1442x811 picture in a 1502x967 client area.
void PreviewPlayerWindow::layOut(int width, int height) {
    double factor = 1.0;
    if (const QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const double fitWidth = double(area.width() - frameAllowance - 60) / width;
        const double fitHeight = double(area.height() - frameAllowance - 38 - sliderHeight -
                                        labelHeight - buttonHeight - 38 - labelHeight) /
                                 height;
        factor = std::clamp(std::min(fitWidth, fitHeight), 0.1, 1.0);
    }
    const int w = int(std::lround(width * factor));
    const int h = int(std::lround(height * factor));
    const int clientWidth = w + 60;
    // The volume label lies below the buttons' line; the window keeps room for it.
    const int clientHeight = h + 38 + sliderHeight + labelHeight + buttonHeight + 38;
    setFixedSize(clientWidth, clientHeight);
    picture_->setGeometry(30, 30, w, h);
    position_->setGeometry(30, h + 38, w, sliderHeight);
    const int labelsTop = h + 38 + sliderHeight + 8;
    // The separator is centred. The position label fills from the left margin up to it, and the
    // duration label fills from after it to the picture's right edge at 30 + w.
    const int separatorLeft = int(std::lround(clientWidth / 2.0 - separatorWidth / 2.0));
    separator_->setGeometry(separatorLeft, labelsTop, separatorWidth, labelHeight);
    positionLabel_->setGeometry(30, labelsTop, separatorLeft - 30, labelHeight);
    durationLabel_->setGeometry(separatorLeft + separatorWidth, labelsTop,
                                w - (separatorLeft - 30) - separatorWidth, labelHeight);
    const int buttonsTop = h + 38 + sliderHeight + labelHeight + 8;
    const int playLeft = int(std::lround(clientWidth / 2.0 - buttonWidth / 2.0));
    play_->setGeometry(playLeft, buttonsTop, buttonWidth, buttonHeight);
    stop_->setGeometry(clientWidth - 30 - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    // The volume slider runs from the left margin to 8 px before Play, at most 100 and at least 40
    // px. With a client width of 1502, playLeft is 714, so it gets 100.
    const int volumeSpan = std::max(40, std::min(volumeWidth, playLeft - 30 - 8));
    volume_->setGeometry(30, buttonsTop, volumeSpan, buttonHeight);
    volumeLabel_->setGeometry(30, buttonsTop + buttonHeight, volumeSpan, labelHeight - 6);
    // After the size is fixed, the window is centred on the same screen used for the fit.
    if (const QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void PreviewPlayerWindow::playingFailed(const QString& reason) {
    // Several failed signals may already be queued; only the first one shows a box and closes the
    // window.
    if (failed_) {
        return;
    }
    failed_ = true;
    setPlaying(false);
    showError(tr_("The player was not able to render video/audio streams.") +
              QStringLiteral("\r\n\r\n") + reason);
    // close() goes through done(), which shuts the engine down.
    close();
}

void PreviewPlayerWindow::showFrame(const QImage& frame, int number) {
    if (frame.isNull()) {
        return;
    }
    currentFrame_ = number;
    // While playing, requestedFrame_ follows the picture, so steps after a pause start where it
    // stopped. While paused it keeps the last request, so quick steps add up ahead of the engine.
    if (playing_) {
        requestedFrame_ = number;
    }
    picture_->showFrame(frame, number);
    // While the handle is held, the slider and label stay with the user's drag. Otherwise they are
    // updated with signals blocked, so no seek is sent back.
    if (!position_->isSliderDown()) {
        const QSignalBlocker quiet(position_);
        position_->setValue(number);
        showPosition(number);
    }
    emit framePresented(number);
}

void PreviewPlayerWindow::showPosition(int frame) {
    positionLabel_->setText(tr_("Position") + QStringLiteral(": ") +
                            formatHms(frameSeconds(opened_, frame)));
}

void PreviewPlayerWindow::setPlaying(bool playing) {
    playing_ = playing;
    play_->setText(playing ? tr_("Pause") : tr_("Play"));
    playAction_->setEnabled(!playing);
    pauseAction_->setEnabled(playing);
}

void PreviewPlayerWindow::togglePlay() {
    if (playing_) {
        onEngine([](PlayerEngine& e) { e.pause(); });
    } else {
        onEngine([](PlayerEngine& e) { e.play(); });
    }
    // The state flips here at once, without waiting for the engine.
    setPlaying(!playing_);
}

void PreviewPlayerWindow::stop() {
    setPlaying(false);
    requestedFrame_ = 0;
    // One closure keeps pause before seek on the engine thread. The slider and label are reset
    // here directly rather than waiting for the frame.
    onEngine([](PlayerEngine& e) {
        e.pause();
        e.seek(0);
    });
    {
        const QSignalBlocker quiet(position_);
        position_->setValue(0);
    }
    positionLabel_->setText(tr_("Position") + QStringLiteral(": 00:00:00"));
}

void PreviewPlayerWindow::seek(int frame) {
    // Only the local copy is clamped; the engine receives the raw frame and clamps it in its own
    // seek.
    requestedFrame_ = std::clamp(frame, 0, std::max(0, opened_.frameCount - 1));
    onEngine([frame](PlayerEngine& e) { e.seek(frame); });
}

PlaybackStats PreviewPlayerWindow::stats() const {
    return engine_ ? engine_->stats() : PlaybackStats{};
}

void PreviewPlayerWindow::keyPressEvent(QKeyEvent* event) {
    // A slider with the focus keeps its own keys (and a Space there plays nothing).
    if (qobject_cast<QSlider*>(focusWidget())) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        togglePlay();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!playing_) {
            // Arrows step only while paused, from the last requested frame. For example, two quick
            // Right presses from frame 10 ask for 11 and then 12.
            seek(std::max(requestedFrame_, 0) + (event->key() == Qt::Key_Left ? -1 : 1));
        }
        return;
    case Qt::Key_Home:
        seek(0);
        return;
    case Qt::Key_End:
        // With a frameCount of 0 this asks for -1, which seek clamps to 0.
        seek(opened_.frameCount - 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void PreviewPlayerWindow::done(int result) {
    // The engine is closed and disconnected before the dialog's loop ends, so the later destructor
    // call finds engine_ null.
    shutDown();
    QDialog::done(result);
}

void PreviewPlayerWindow::shutDown() {
    if (!engine_) {
        return;
    }
    // The engine is closed synchronously first, so it releases the sound device and frame server
    // on its own thread. It is then disconnected so no further signal reaches this window, and the
    // thread is stopped, which lets deleteLater free the engine.
    onEngine([](PlayerEngine& e) { e.close(); }, true);
    disconnect(engine_, nullptr, this, nullptr);
    thread_.quit();
    thread_.wait();
    engine_ = nullptr;
}

} // namespace ombrel
