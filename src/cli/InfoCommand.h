#pragma once

#include "cli/Command.h"

namespace ombrel::cli {

// `ombrel-cli info [--json] [--quick] FILE...`: what the Data panel would show for each video
// file, with the tracks of a file that is not an AVI, or why the file would be refused.
int runInfo(CommandContext& context);

} // namespace ombrel::cli
