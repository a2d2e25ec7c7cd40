#pragma once

#include <QString>

namespace ombrel {

// The runner writes each file under a hidden name beside it (".<name>.partial-<process id>") and
// renames it into place when it is complete; a runner that is killed cannot remove that file
// itself. Removes the hidden files of `target` whose runner no longer runs, and returns how
// many were removed. A file of a runner that still runs (another job on the same output) stays.
int removeUnfinishedFilesOfEndedRunners(const QString& target);

} // namespace ombrel
