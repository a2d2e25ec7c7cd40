#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <filesystem>

namespace ombrel {

class ProcessComponent;
struct JobRuntime;

// Switches the error watch's timer on from a thread of its own, which then ends and frees itself.
// The switch takes effect on the thread the timer lives in (the user-interface thread).
class TVDubModError_Thread : public QThread {
public:
    explicit TVDubModError_Thread(QTimer& timer);

protected:
    void run() override;

private:
    QPointer<QTimer> timer_;
};

// Watches for VirtualDubMod's error window for a few seconds after the first pass and the muxing
// start: a runner that meets an error shows it and waits to be closed, and nobody looks at a
// minimised program. The window is the runner's error window record; the watch takes its text
// into the job's vdm_error_text and asks it to close, so that the runner ends and its stage fails
// in the ordinary way.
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

    // Right after the runner was started: the watch looks for `process`'s error window, and stores
    // its text in `runtime`. Arming it again while it runs only keeps the timer running.
    void arm(JobRuntime& runtime, ProcessComponent& process);

    // One look (a tick of Timer6).
    void Timer6Timer();

    bool armed() const { return Timer6.isActive(); }
    int ticks() const { return ticks_; }

    QTimer Timer6;

private:
    std::filesystem::path recordsFolder_;
    JobRuntime* runtime_ = nullptr;
    QPointer<ProcessComponent> process_;
    QPointer<TVDubModError_Thread> thread_;
    int ticks_ = 0;
};

// The error window's text as the job log keeps it: at most 255 characters, without blanks and
// control characters at either end.
QString errorWindowText(const QString& text);

} // namespace ombrel
