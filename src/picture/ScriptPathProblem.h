#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace ombrel {

// Why a script cannot be written: the first of its paths (each named by what it is, "video",
// "subtitles"…) that a script string cannot carry; empty when every path can. An empty path is
// one the script does not use and always passes.
QString scriptPathProblem(std::initializer_list<std::pair<const char*, QString>> namedPaths);

} // namespace ombrel
