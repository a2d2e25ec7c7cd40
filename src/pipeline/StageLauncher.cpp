#include "pipeline/StageLauncher.h"

namespace ombrel {

StageLauncher::StageLauncher() {
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the runner must have read its preferences before
    // they are put back, so the wait is never shorter than asked.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { settle(); });
}

StageLauncher::~StageLauncher() = default;

bool StageLauncher::start(ProcessComponent& process, ProcessComponent::Priority priority,
                          const ToolCommand& command) {
    if (settling()) {
        settleNow();
    }
    process.setPriority(priority);
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // A start failure can be reported from inside start(): hold from before it.
    holding_ = &process;
    if (!process.start()) {
        holding_ = nullptr;
        return false;
    }
    return true;
}

void StageLauncher::settleAfter(std::chrono::milliseconds pause, std::function<void()> settled) {
    if (timer_.isActive()) {
        timer_.stop();
        settle();
    }
    settled_ = std::move(settled);
    timer_.start(pause);
}

void StageLauncher::settleNow() {
    timer_.stop();
    settle();
}

void StageLauncher::settle() {
    // The steps may start the next stage, which holds again: take what this start held first.
    std::function<void()> settled = std::move(settled_);
    settled_ = nullptr;
    std::vector<std::function<void()>> held = std::move(held_);
    held_.clear();
    holding_ = nullptr;
    if (settled) {
        settled();
    }
    for (const std::function<void()>& event : held) {
        event();
    }
}

void StageLauncher::deliver(ProcessComponent& process, std::function<void()> event) {
    if (holding_ == &process) {
        held_.push_back(std::move(event));
        return;
    }
    event();
}

} // namespace ombrel
