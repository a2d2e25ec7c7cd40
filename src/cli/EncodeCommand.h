#pragma once

#include "cli/Command.h"

namespace ombrel::cli {

// `ombrel-cli encode SOURCE... --size MB [options]`: composes a job for each source through the
// same checks as "Add to queue", runs the queue through the same pipeline as the main window, and
// shows each stage's progress on the terminal. Exit status 0 when every job is "done".
int runEncode(CommandContext& context);

} // namespace ombrel::cli
