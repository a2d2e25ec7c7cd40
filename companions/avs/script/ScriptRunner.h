#pragma once

#include "avs/clip/Clip.h"
#include "avs/script/FunctionRegistry.h"

#include <string>
#include <string_view>

namespace ombrel::avs {

// Parses and runs a script held in memory. `scriptPath` names the script in messages and gives
// the folder that relative paths start from. `functions` holds the functions the script may
// call; LoadPlugin adds to it. Returns the clip the script yields. Throws ScriptError whose
// message names the script and the line, e.g.
// "Script error: there is no function named \"Foo\" (script.avs, line 3)".
ClipPtr runScript(std::string_view text, const std::string& scriptPath,
                  FunctionRegistry& functions);

// "<message> (<script file name>, line <n>[, column <c>])".
std::string placeInScript(const std::string& message, const std::string& scriptPath, int line,
                          int column);

} // namespace ombrel::avs
