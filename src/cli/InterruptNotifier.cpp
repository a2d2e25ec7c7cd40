/*
 * Turns SIGINT and SIGTERM into calls on the event loop through a self-pipe. The handler writes
 * one byte per signal into a non-blocking pipe. A QSocketNotifier on the read end triggers
 * readPipe, which drains the pipe and calls the callback once per byte with a running count. The
 * pipe ends and the saved handlers live at file scope and are shared by whichever object is alive.
 */
#include "cli/InterruptNotifier.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ombrel::cli {

namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previousInterrupt;
struct sigaction previousTerminate;

extern "C" void writeInterrupt(int) {
    // errno is saved and restored so that the interrupted code never sees it changed by write.
    // When the pipe is full, the non-blocking write fails and the byte is dropped.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

InterruptNotifier::InterruptNotifier(std::function<void(int)> onInterrupt, QObject* parent)
    : QObject(parent), onInterrupt_(std::move(onInterrupt)) {
    // If the pipe cannot be made, no handler is installed and the destructor does nothing, so
    // signals keep their previous behaviour.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction action {};
    action.sa_handler = writeInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

InterruptNotifier::~InterruptNotifier() {
    if (pipeEnds[0] < 0) {
        return;
    }
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void InterruptNotifier::readPipe() {
    char bytes[16];
    int received = 0;
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0) {
        received += int(count);
    }
    for (int i = 0; i < received; ++i) {
        onInterrupt_(++count_);
    }
}

} // namespace ombrel::cli
