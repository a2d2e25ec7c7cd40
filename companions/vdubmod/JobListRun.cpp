/*
 * Runs a job list file. The whole file is read and parsed before any statement runs, so a syntax
 * error anywhere stops the list before it has done anything. The statements then run in file order
 * against a single session.
 */
#include "vdubmod/JobListRun.h"

#include "vdubmod/RunnerError.h"
#include "vdubmod/RunnerSession.h"
#include "vdubmod/ScriptCommands.h"
#include "vdubmod/StopRequest.h"
#include "vdubmod/SyliaParser.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ombrel::vdub {

namespace {

std::string readJobList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RunnerError("Cannot open the job list \"" + path + "\": " + std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw RunnerError("Cannot read the job list \"" + path + "\"");
    }
    return text.str();
}

} // namespace

void runJobList(const std::string& path, const std::string& programFolder, Progress& progress) {
    const std::vector<SyliaStatement> statements = parseSylia(readJobList(path));
    RunnerSession session(programFolder, progress);
    for (const SyliaStatement& statement : statements) {
        // A stop request is looked at before each statement, so at the latest a stop comes before
        // the next statement begins.
        throwIfStopRequested();
        runStatement(session, statement);
    }
}

} // namespace ombrel::vdub
