#pragma once

#include <QStringList>
#include <QTextStream>

namespace ombrel::cli {

// Exit statuses shared by every command.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

struct CommandContext {
    QStringList arguments; // after the command's name
    QTextStream& out;
    QTextStream& err;
};

// One sub-command of ombrel-cli: its name, a one-line summary for the help, and its entry point.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(CommandContext& context);
};

} // namespace ombrel::cli
