#pragma once

#include <string>
#include <vector>

namespace ombrel::vdub {

struct RunnerCommandLine {
    std::vector<std::string> jobLists; // each "/s" in order
    bool exitWhenDone = false;         // "/x"
    bool help = false;                 // "--help", "-h", "/?"
    bool version = false;              // "--version"
};

// Reads the arguments after the program name: "/s" followed by the job list's path, glued to it
// ("/s/tmp/a.jobs") or as the next argument; "/x"; "--help"; "--version". Options are taken in
// either case ("/S", "/X"). A path in double quotes loses them. Throws RunnerError on anything
// else.
RunnerCommandLine parseRunnerCommandLine(const std::vector<std::string>& arguments);

} // namespace ombrel::vdub
