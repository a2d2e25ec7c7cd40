#include "pipeline/ErrorWatch.h"

#include "errorwindow/ErrorWindowRecord.h"
#include "pipeline/JobRuntime.h"
#include "platform/ProcessComponent.h"

namespace ombrel {

TVDubModError_Thread::TVDubModError_Thread(QTimer& timer) : timer_(&timer) {}

void TVDubModError_Thread::run() {
    QTimer* timer = timer_.data();
    if (!timer) {
        return;
    }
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
    Timer6.setInterval(tickMs);
    QObject::connect(&Timer6, &QTimer::timeout, [this] { Timer6Timer(); });
}

ErrorWatch::~ErrorWatch() {
    Timer6.stop();
    if (thread_) {
        thread_->wait();
    }
}

void ErrorWatch::arm(JobRuntime& runtime, ProcessComponent& process) {
    runtime_ = &runtime;
    process_ = &process;
    if (thread_ && !thread_->isFinished()) {
        // The last one has not ended yet: the timer is on its way.
        return;
    }
    auto* thread = new TVDubModError_Thread(Timer6);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread_ = thread;
    thread->start();
}

QString errorWindowText(const QString& text) {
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

void ErrorWatch::Timer6Timer() {
    if (++ticks_ >= maximumTicks) {
        Timer6.stop();
        ticks_ = 0;
        return;
    }
    const qint64 pid = process_ ? process_->processId() : 0;
    if (pid <= 0 || !runtime_) {
        return;
    }
    for (const ErrorWindowRecord& record : findErrorWindows(windowTitle, recordsFolder_)) {
        if (record.pid != pid) {
            continue;
        }
        runtime_->vdm_error_text = errorWindowText(QString::fromStdString(record.text));
        requestErrorWindowQuit(record);
        Timer6.stop();
        ticks_ = 0;
        return;
    }
}

} // namespace ombrel
