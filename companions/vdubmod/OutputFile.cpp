/*
 * Guards the file an operation writes. The constructor refuses a target that is also one of the
 * inputs or is a folder, and it deletes any existing target. Writing then goes to a hidden sibling
 * path named per process, and commit() renames that file onto the target. The destructor deletes
 * the sibling whenever commit() did not succeed, so a throw anywhere before the rename leaves
 * neither the old file nor a partial one under the target's name.
 */
#include "vdubmod/OutputFile.h"

#include "vdubmod/Ffmpeg.h"
#include "vdubmod/RunnerError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::vdub {

namespace {

// If either stat fails the result is false, so a target that does not exist yet never matches an
// input. Comparing device and inode also catches a second spelling of the same path and hard
// links.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Keeps the folder part, so the rename in commit() stays within one folder. Example: "/out/a.avi"
// with pid 42 gives "/out/.a.avi.partial-42", and "a.avi" gives ".a.avi.partial-42". The pid keeps
// two runs on one target apart.
std::string hiddenSibling(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".partial-" + std::to_string(getpid());
}

} // namespace

OutputFile::OutputFile(const std::string& target, const std::vector<std::string>& inputs)
    : target_(checkedPath(target)), writing_(hiddenSibling(target_)) {
    for (const std::string& input : inputs) {
        if (sameFile(target_, input)) {
            throw RunnerError("Cannot write \"" + target_ + "\": it is the file being read");
        }
    }
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link at the target is itself removed rather than
    // what it points to.
    if (lstat(target_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            throw RunnerError("Cannot write \"" + target_ + "\": it is a folder");
        }
        if (std::remove(target_.c_str()) != 0) {
            throw RunnerError("Cannot replace \"" + target_ + "\": " + std::strerror(errno));
        }
    }
}

OutputFile::~OutputFile() {
    if (!committed_) {
        // The result is ignored: when nothing was ever written, the remove simply fails.
        std::remove(writing_.c_str());
    }
}

void OutputFile::commit() {
    // If the rename fails, committed_ stays false and the destructor still deletes the written
    // file.
    if (std::rename(writing_.c_str(), target_.c_str()) != 0) {
        throw RunnerError("Cannot write \"" + target_ + "\": " + std::strerror(errno));
    }
    committed_ = true;
}

} // namespace ombrel::vdub
