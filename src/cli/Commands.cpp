#include "cli/Commands.h"

#include <array>

namespace ombrel::cli {

std::span<const Command> commands() {
    static const std::array<Command, 0> table{};
    return table;
}

} // namespace ombrel::cli
