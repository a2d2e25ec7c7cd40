#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace ombrel::test {

// Runs the event loop until `done` holds or the time is up; whether `done` holds. The caller's
// application object must exist.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    tick.start(5);
    if (!done()) {
        loop.exec();
    }
    return done();
}

} // namespace ombrel::test
