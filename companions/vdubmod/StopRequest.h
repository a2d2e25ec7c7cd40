#pragma once

namespace ombrel::vdub {

// A request to stop from outside (SIGTERM, SIGINT, SIGHUP): the job ends at the next frame or
// packet, its partly written output is removed, and the process ends as that signal ends it. A
// reader of standard output that has gone (SIGPIPE) does not end the process: the line is lost.
void installStopRequestHandlers();
bool stopRequested();
// The signal that asked to stop, 0 when none did.
int stopSignal();

// Thrown where work notices a stop request.
struct StopRequested {};

// Throws StopRequested when a stop was requested.
void throwIfStopRequested();

} // namespace ombrel::vdub
