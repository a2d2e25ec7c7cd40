#pragma once

#include "pipeline/ToolCommand.h"
#include "platform/ProcessComponent.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

namespace ombrel {

// Starts a stage's program and keeps the steps that follow the start a pause apart from it (the
// runner reads its preferences meanwhile, azid and lame come up before the focus is taken back),
// on a single-shot timer, so the event loop keeps running through the pause.
//
// The stage's lines keep their order all the same: what the program reports during the pause (a
// failed start, its end) is held back and delivered once the steps after the pause have run.
class StageLauncher : public QObject {
public:
    StageLauncher();
    ~StageLauncher() override;

    // Starts `process` with the command at the priority. From here until the start is settled,
    // the events given to deliver() for it are held back. Returns false, holding nothing, when an
    // earlier run of the process has not ended.
    bool start(ProcessComponent& process, ProcessComponent::Priority priority,
               const ToolCommand& command);

    // After `pause` on the event loop, runs `settled`, then delivers what was held back. A start
    // still settling is settled at once first.
    void settleAfter(std::chrono::milliseconds pause, std::function<void()> settled);
    // Settles now: the steps of a pause still waiting run, what was held back is delivered.
    void settleNow();

    // Runs `event` of `process` now, or once the start of `process` is settled.
    void deliver(ProcessComponent& process, std::function<void()> event);

    bool settling() const { return holding_ || timer_.isActive(); }

private:
    void settle();

    QTimer timer_;
    QPointer<ProcessComponent> holding_;
    std::function<void()> settled_;
    std::vector<std::function<void()>> held_;
};

} // namespace ombrel
