#pragma once

#include <string>
#include <vector>

namespace ombrel::vdub {

// The file an operation writes. Until commit() the data goes to a hidden file beside the target
// (".<name>.partial-<pid>"), and the target itself is gone, so neither a failed nor a killed run
// leaves a file under the target's name that looks finished. commit() renames the written file
// into place; without it the destructor removes it.
class OutputFile {
public:
    // Refuses (RunnerError) a target that is one of `inputs` (the same file by device and inode),
    // so an operation never deletes what it reads. Removes an existing target.
    OutputFile(const std::string& target, const std::vector<std::string>& inputs);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write until commit().
    const std::string& writingPath() const { return writing_; }
    const std::string& target() const { return target_; }

    // Throws RunnerError when the rename fails.
    void commit();

private:
    std::string target_;
    std::string writing_;
    bool committed_ = false;
};

} // namespace ombrel::vdub
