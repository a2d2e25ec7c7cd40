#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace ombrel::cli {

// Ctrl+C (SIGINT) and SIGTERM as events of the event loop. The signal handler only writes a byte
// into a pipe, the one thing a handler may safely do; the event loop reads it and calls
// `onInterrupt` with how many interruptions came so far. The handlers in place before are put
// back when this object goes. One object at a time.
class InterruptNotifier : public QObject {
public:
    explicit InterruptNotifier(std::function<void(int count)> onInterrupt,
                               QObject* parent = nullptr);
    ~InterruptNotifier() override;

private:
    void readPipe();

    std::function<void(int)> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
    int count_ = 0;
};

} // namespace ombrel::cli
