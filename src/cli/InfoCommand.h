#pragma once

#include "cli/Command.h"

namespace ombrel::cli {

// `ombrel-cli info [--json] FILE...`: what the Data panel would show for each AVI file, or why
// the file would be refused.
int runInfo(CommandContext& context);

} // namespace ombrel::cli
