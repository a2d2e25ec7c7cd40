/*
 * Watches, for a bounded number of timer ticks, for an error-window record whose process id
 * matches the watched process, and passes its trimmed text on. arm stores the callback and the
 * process, then starts a short-lived starter thread that queues the timer's start onto the timer's
 * own thread. Each timeout runs lookForErrorWindow, which stops the timer and resets the tick
 * count once a matching record is handled or the tick limit is reached. The destructor stops the
 * timer and waits for a starter that is still running.
 */
#include "pipeline/ErrorWatch.h"

#include "errorwindow/ErrorWindowRecord.h"
#include "platform/ProcessComponent.h"

namespace ombrel {

ErrorWatchStarter::ErrorWatchStarter(QTimer& timer) : timer_(&timer) {}

void ErrorWatchStarter::run() {
    QTimer* timer = timer_.data();
    if (!timer) {
        return;
    }
    // QTimer::start has to run on the timer's own thread, so the start is queued there rather than
    // called from this thread; the isActive check makes a second queued start harmless.
    QMetaObject::invokeMethod(
        timer,
        [timer] {
            if (!timer->isActive()) {
                timer->start();
            }
        },
        Qt::QueuedConnection);
}

ErrorWatch::ErrorWatch(std::filesystem::path recordsFolder)
    : recordsFolder_(std::move(recordsFolder)) {
    errorWatchTimer_.setInterval(tickMs);
    QObject::connect(&errorWatchTimer_, &QTimer::timeout, [this] { lookForErrorWindow(); });
}

ErrorWatch::~ErrorWatch() {
    errorWatchTimer_.stop();
    if (thread_) {
        thread_->wait();
    }
}

void ErrorWatch::arm(ProcessComponent& process, TextCaught caught) {
    caught_ = std::move(caught);
    process_ = &process;
    if (thread_ && !thread_->isFinished()) {
        // The last one has not ended yet: the timer is on its way.
        return;
    }
    auto* thread = new ErrorWatchStarter(errorWatchTimer_);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread_ = thread;
    thread->start();
}

QString errorWindowText(const QString& text) {
    // The text is cut to 255 characters first and then trimmed, so "  Error\n" becomes "Error".
    QString kept = text.left(ErrorWatch::maximumTextLength);
    const auto blankOrControl = [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    };
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (begin < end && blankOrControl(kept.at(begin))) {
        ++begin;
    }
    while (end > begin && blankOrControl(kept.at(end - 1))) {
        --end;
    }
    return kept.mid(begin, end - begin);
}

void ErrorWatch::lookForErrorWindow() {
    // With maximumTicks at 8, ticks one to seven look, and the eighth stops the watch before
    // looking.
    if (++ticks_ >= maximumTicks) {
        errorWatchTimer_.stop();
        ticks_ = 0;
        return;
    }
    // If the process is gone or there is no callback, the look is skipped, but the tick still
    // counts.
    const qint64 pid = process_ ? process_->processId() : 0;
    if (pid <= 0 || !caught_) {
        return;
    }
    for (const ErrorWindowRecord& record : findErrorWindows(windowTitle, recordsFolder_)) {
        if (record.pid != pid) {
            continue;
        }
        caught_(errorWindowText(QString::fromStdString(record.text)));
        requestErrorWindowQuit(record);
        errorWatchTimer_.stop();
        ticks_ = 0;
        return;
    }
}

} // namespace ombrel
