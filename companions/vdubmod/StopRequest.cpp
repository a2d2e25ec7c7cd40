#include "vdubmod/StopRequest.h"

#include <csignal>
#include <initializer_list>

namespace ombrel::vdub {

namespace {

volatile std::sig_atomic_t requestedSignal = 0;

extern "C" void onStopSignal(int signal) {
    requestedSignal = signal;
}

} // namespace

void installStopRequestHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

bool stopRequested() {
    return requestedSignal != 0;
}

int stopSignal() {
    return requestedSignal;
}

void throwIfStopRequested() {
    if (stopRequested()) {
        throw StopRequested{};
    }
}

} // namespace ombrel::vdub
