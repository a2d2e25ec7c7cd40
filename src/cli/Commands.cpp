#include "cli/Commands.h"

#include "cli/InfoCommand.h"

#include <array>

namespace ombrel::cli {

std::span<const Command> commands() {
    static const std::array table{
        Command{"info", "show what Ombrel reads from AVI files", runInfo},
    };
    return table;
}

} // namespace ombrel::cli
