/*
 * Holds ombrel-cli's sub-commands in one static table. Only encode is wrapped, running runEncode
 * through runOnPrivateSettings.
 */
#include "cli/Commands.h"

#include "cli/EncodeCommand.h"
#include "cli/EstimateCommand.h"
#include "cli/InfoCommand.h"
#include "cli/PrivateSettings.h"

#include <array>

namespace ombrel::cli {

std::span<const Command> commands() {
    // Static, so the span returned from it stays valid for the whole run.
    static const std::array table{
        Command{"info", "show what Ombrel reads from video files", runInfo},
        Command{"encode", "re-encode AVI files into XviD AVIs of a chosen size",
                runOnPrivateSettings<runEncode>},
        Command{"estimate", "tell how good AVI files would look at a chosen size", runEstimate},
    };
    return table;
}

} // namespace ombrel::cli
