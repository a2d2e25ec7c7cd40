#pragma once

#include <QString>

namespace ombrel {

// The Jobs folder holds the job files of the one running main window; they never outlive its run.
// The window empties the folder when it starts and when it closes, but only while it holds this
// guard's lock (a kernel lock on a file in the application data folder, held for the whole run and
// dropped by the system however the process ends), so one run can never delete the jobs of
// another that is still running.
class JobsFolderGuard {
public:
    // Takes the lock when nobody holds it.
    JobsFolderGuard(QString applicationDataFolder, QString jobsFolder);
    ~JobsFolderGuard();
    JobsFolderGuard(const JobsFolderGuard&) = delete;
    JobsFolderGuard& operator=(const JobsFolderGuard&) = delete;

    bool holdsLock() const { return fd_ >= 0; }
    // Deletes the Jobs folder with everything in it, when the lock is held. Returns whether the
    // folder is gone.
    bool clearJobs() const;
    // Deletes another folder of this run's (the Preview folder), under the same rule.
    bool clearFolder(const QString& folder) const;

private:
    QString jobsFolder_;
    int fd_ = -1;
};

} // namespace ombrel
