#pragma once

#include <QString>

#include <memory>

namespace ombrel {

// A run's hold on a job's working folder while the job runs. Two runs making the same output
// (the window's queue and ombrel-cli, or two ombrel-cli) share its working folder and its log, and
// would write each other's files; the second must not start. The hold is a lock on the folder
// that the system drops with the process, so a run that was killed leaves no stale hold behind.
class WorkingFolderClaim {
public:
    // Takes the hold on `folder`, which must exist. Null when another run holds it
    // (`heldElsewhere` then true), or when the folder cannot be opened or locked here (a file
    // system without locks): then nothing is known of other runs and the job goes on.
    static std::unique_ptr<WorkingFolderClaim> take(const QString& folder, bool* heldElsewhere);

    ~WorkingFolderClaim();
    WorkingFolderClaim(const WorkingFolderClaim&) = delete;
    WorkingFolderClaim& operator=(const WorkingFolderClaim&) = delete;

private:
    explicit WorkingFolderClaim(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

} // namespace ombrel
