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
    enum class Outcome {
        Claimed,
        // Another run holds the folder: its job is running.
        HeldElsewhere,
        // The folder could not be opened or locked here (missing, or a file system without
        // locks): nothing is held and nothing is known of other runs.
        NotClaimed,
    };

    // Takes the hold on `folder`, which must exist.
    static std::unique_ptr<WorkingFolderClaim> take(const QString& folder, Outcome* outcome);

    ~WorkingFolderClaim();
    WorkingFolderClaim(const WorkingFolderClaim&) = delete;
    WorkingFolderClaim& operator=(const WorkingFolderClaim&) = delete;

private:
    explicit WorkingFolderClaim(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

} // namespace ombrel
