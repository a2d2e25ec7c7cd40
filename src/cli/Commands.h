#pragma once

#include "cli/Command.h"

#include <span>

namespace ombrel::cli {

// The table of sub-commands, one line per command in Commands.cpp.
std::span<const Command> commands();

} // namespace ombrel::cli
