/*
 * Defers work until just after a window's first paint. A watcher object, parented to the window,
 * filters the window's events. On the first Paint event it removes itself as a filter and queues
 * the work with a zero-delay timer. It deletes itself once the work has run.
 */
#include "gui/main/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ombrel {

namespace {

class FirstPaintWatch : public QObject {
public:
    // Parented to the window, so if the window is destroyed before its first paint, the watcher
    // and its work are destroyed unrun.
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window), work_(std::move(work)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so later paints queue nothing more.
            watched->removeEventFilter(this);
            // Once the paint itself has finished.
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        // The event always goes on to the window, so the paint itself still happens.
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> work) {
    // The watcher is owned by the window and deletes itself after the work, so the raw new is not
    // kept anywhere.
    new FirstPaintWatch(window, std::move(work));
}

} // namespace ombrel
