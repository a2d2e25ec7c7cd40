#pragma once

#include "cli/Command.h"

namespace ombrel::cli {

// `ombrel-cli estimate [--json] SOURCE... --size MB [the encode's picture and sound options]`:
// how good each job would look, from its own sizes, without running anything.
int runEstimate(CommandContext& context);

} // namespace ombrel::cli
