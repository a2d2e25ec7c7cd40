#pragma once

#include <QString>
#include <QStringList>

namespace ombrel {

// One outside program's start: what the process component runs (the program and its argument
// list, never through a shell) and the command-line text the same start reads as, for the log
// and the tests.
struct ToolCommand {
    QString program;
    QStringList arguments;
    QString commandLine;
    bool operator==(const ToolCommand&) const = default;
};

// VirtualDubMod on a job list: the path as stored (no quotes added), a blank, "/s" and the job
// list's full path in double quotes, a blank, "/x". As a command line is split, the quotes only
// group: the arguments are "/s<job list>" and "/x".
ToolCommand virtualDubModCommand(const QString& VDM_path, const QString& jobListPath);

} // namespace ombrel
