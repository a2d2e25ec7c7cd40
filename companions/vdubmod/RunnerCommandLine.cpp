/*
 * Parses the runner's arguments in one pass into a RunnerCommandLine. Help and version words must
 * match exactly, while slash options match either case. Each /s adds one job list path in order,
 * and the first argument it cannot take ends parsing with a RunnerError.
 */
#include "vdubmod/RunnerCommandLine.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

namespace {

// Strips the quotes only when the same pair encloses the whole text. A lone quote is kept, and a
// single character is kept as it is. Two quotes alone become an empty path.
std::string unquoted(std::string path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        return path.substr(1, path.size() - 2);
    }
    return path;
}

// letter is expected in lower case; its upper-case form is derived from it, so 'x' also matches
// "/X". Only the first two characters are checked, so "/sfoo" matches 's'.
bool isOption(const std::string& argument, char letter) {
    return argument.size() >= 2 && argument[0] == '/' &&
           (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

} // namespace

RunnerCommandLine parseRunnerCommandLine(const std::vector<std::string>& arguments) {
    RunnerCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument.size() == 2 && isOption(argument, 'x')) {
            line.exitWhenDone = true;
        } else if (isOption(argument, 's')) {
            // "/s/tmp/a.jobs" gives "/tmp/a.jobs". A bare "/s" takes the next argument, and the
            // ++i below keeps the loop from reading that argument again.
            std::string path = argument.substr(2);
            if (path.empty()) {
                if (i + 1 == arguments.size()) {
                    throw RunnerError("/s needs the path of a job list");
                }
                path = arguments[++i];
            }
            path = unquoted(path);
            // Checked after unquoting, so "/s" followed by an empty pair of quotes is refused.
            if (path.empty()) {
                throw RunnerError("/s needs the path of a job list");
            }
            line.jobLists.push_back(path);
        } else {
            throw RunnerError("Unknown command-line argument \"" + argument + "\" (see --help)");
        }
    }
    return line;
}

} // namespace ombrel::vdub
