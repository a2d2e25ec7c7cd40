#pragma once

#include "vdubmod/SyliaStatement.h"

#include <string_view>
#include <vector>

namespace ombrel::vdub {

// Reads a whole job list into its statements, each a call ending in ";":
//   name ( "." name | "[" integer "]" )* "(" [ argument ( "," argument )* ] ")" ";"
// where an argument is an integer (with an optional leading "-") or a string. The whole text is
// read before anything runs, so a syntax error anywhere stops the job before it writes a byte.
// Throws RunnerError naming the line.
std::vector<SyliaStatement> parseSylia(std::string_view text);

} // namespace ombrel::vdub
