/*
 * Builds VirtualDubMod's start on a job list: the argument list carries no quotes, while the
 * logged command line quotes the path.
 */
#include "pipeline/ToolCommand.h"

namespace ombrel {

ToolCommand virtualDubModCommand(const QString& VDM_path, const QString& jobListPath) {
    ToolCommand command;
    command.program = VDM_path;
    command.arguments = {QStringLiteral("/s") + jobListPath, QStringLiteral("/x")};
    command.commandLine =
        VDM_path + QStringLiteral(" /s\"") + jobListPath + QStringLiteral("\" /x");
    return command;
}

} // namespace ombrel
