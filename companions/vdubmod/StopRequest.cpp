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
    // When the program that started the runner dies, the stop request comes together with a
    // closed pipe for the progress lines: writing the next line must fail quietly instead of
    // ending the process before it has removed what it was writing.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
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
