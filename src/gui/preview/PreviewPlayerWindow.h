#pragma once

#include "gui/preview/PlayerEngine.h"

#include <QAudioDevice>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QSlider;

namespace ombrel {

class FrameWidget;
class MessagesInfo;

// The preview player: the picture at the clip's size (scaled down by one factor when the window
// would not fit the screen), the position slider with the time labels, Play/Pause, Stop and the
// volume. Its engine plays on a thread of its own; the window only shows what the engine hands
// out and passes on what the user asks.
//
//   PreviewPlayerWindow player(messages, parent);
//   if (player.load(scriptPath)) {   // false: a box said why, nothing plays
//       player.exec();               // modal; closing stops and frees the engine
//   }
class PreviewPlayerWindow : public QDialog {
    Q_OBJECT
public:
    // The machine's default sound device, or a null device when it has none.
    static QAudioDevice defaultAudioDevice();

    PreviewPlayerWindow(MessagesInfo& messages, QWidget* parent = nullptr,
                        QAudioDevice audioDevice = defaultAudioDevice());
    ~PreviewPlayerWindow() override;

    // Opens the script, lays the window out for its frame size and starts playing.
    bool load(const QString& scriptPath);

    void togglePlay();
    void stop();
    void seek(int frame);

    bool playing() const { return playing_; }
    bool hasSound() const { return opened_.sound; }
    const PlayerEngine::Opened& clip() const { return opened_; }
    PlaybackStats stats() const;
    // The picture widget and the last frame the engine handed out.
    FrameWidget& picture() const { return *picture_; }
    int currentFrame() const { return currentFrame_; }

signals:
    void framePresented(int number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void layOut(int width, int height);
    void showFrame(const QImage& frame, int number);
    // A picture the engine could not serve: the box with the reason, and the player closes.
    void playingFailed(const QString& reason);
    void showPosition(int frame);
    void setPlaying(bool playing);
    void shutDown();
    void showError(const QString& text);
    // Runs `work` on the engine's thread; `wait` blocks until it is done.
    void onEngine(std::function<void(PlayerEngine&)> work, bool wait = false);

    MessagesInfo& messages_;
    QThread thread_;
    PlayerEngine* engine_ = nullptr;
    PlayerEngine::Opened opened_;
    FrameWidget* picture_;
    QSlider* position_;
    QLabel* positionLabel_;
    QLabel* separator_;
    QLabel* durationLabel_;
    QPushButton* play_;
    QPushButton* stop_;
    QSlider* volume_;
    QLabel* volumeLabel_;
    QMenu* popup_;
    QAction* playAction_;
    QAction* pauseAction_;
    QTimer dragSeek_;
    bool playing_ = false;
    bool failed_ = false;
    int currentFrame_ = -1;
    // The frame last asked for: steps go on from it before the engine has shown it.
    int requestedFrame_ = 0;
};

} // namespace ombrel
