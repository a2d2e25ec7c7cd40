#pragma once

#include "vdubmod/InputFile.h"
#include "vdubmod/JobSettings.h"
#include "vdubmod/Progress.h"

#include <memory>
#include <string>

namespace ombrel::vdub {

// What a job list works on: the opened file, the settings its statements made, and the
// operations that write files.
class RunnerSession {
public:
    RunnerSession(std::string programFolder, Progress& progress);

    // Opens a file; its audio streams become the sources of streams 0, 1, ... until
    // RemoveInputStreams.
    void open(const std::string& path);
    void close();
    void removeInputStreams();

    // The opened file; throws RunnerError when none is open.
    const InputFile& input() const;

    JobSettings& settings() { return settings_; }
    AudioStreamSettings& audioStream(int number) { return settings_.audio[number]; }

    void saveAvi(const std::string& path);
    void demux(int stream, const std::string& path);
    void saveWav(int stream, const std::string& path);

private:
    std::string programFolder_;
    Progress& progress_;
    std::unique_ptr<InputFile> input_;
    JobSettings settings_;
};

} // namespace ombrel::vdub
