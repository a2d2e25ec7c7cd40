#pragma once

#include "vdubmod/RunnerSession.h"
#include "vdubmod/SyliaStatement.h"

#include <string>
#include <vector>

namespace ombrel::vdub {

// The statements a job list may hold. Each is listed once, in ScriptCommands.cpp's table, with
// the argument lists it takes ('i' an integer, 's' a string) and what it does; any other
// statement, another argument list or a value the runner cannot honour is an error naming the
// line.
void runStatement(RunnerSession& session, const SyliaStatement& statement);

// The names of all statements, for --help.
std::vector<std::string> knownStatements();

} // namespace ombrel::vdub
