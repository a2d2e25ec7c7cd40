#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace ombrel {

class ProcessComponent;

// Switches the error watch's timer on from a thread of its own, which then ends and frees itself.
// The switch takes effect on the thread the timer lives in (the user-interface thread).
class ErrorWatchStarter : public QThread {
public:
    explicit ErrorWatchStarter(QTimer& timer);

protected:
    void run() override;

private:
    QPointer<QTimer> timer_;
};

// Watches for VirtualDubMod's error window for a few seconds after the first pass and the muxing
// start: a runner that meets an error shows it and waits to be closed, and nobody looks at a
// minimised program. The window is the runner's error window record; the watch hands its text
// on for the job's log and asks it to close, so that the runner ends and its stage fails in the
// ordinary way.
//
// Only the window of the watched process counts: another program's error window is left alone.
class ErrorWatch {
public:
    static constexpr const char* windowTitle = "VirtualDub Error";
    static constexpr int tickMs = 500;
    static constexpr int maximumTicks = 8; // seven looks, about 3.5 s
    static constexpr int maximumTextLength = 255;

    // `recordsFolder` empty: the runner's folder of this user.
    explicit ErrorWatch(std::filesystem::path recordsFolder = {});
    ~ErrorWatch();
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    using TextCaught = std::function<void(const QString& text)>;

    // Right after the runner was started: the watch looks for `process`'s error window, and hands
    // its text to `caught`. Arming it again while it runs only keeps the timer running.
    void arm(ProcessComponent& process, TextCaught caught);

    // One look (a tick of the timer).
    void lookForErrorWindow();

    bool armed() const { return errorWatchTimer_.isActive(); }
    int ticks() const { return ticks_; }

private:
    QTimer errorWatchTimer_;
    std::filesystem::path recordsFolder_;
    TextCaught caught_;
    QPointer<ProcessComponent> process_;
    QPointer<ErrorWatchStarter> thread_;
    int ticks_ = 0;
};

// The error window's text as the job log keeps it: at most 255 characters, without blanks and
// control characters at either end.
QString errorWindowText(const QString& text);

} // namespace ombrel
