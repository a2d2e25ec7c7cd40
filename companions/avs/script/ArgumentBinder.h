#pragma once

#include "avs/script/Function.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombrel::avs {

struct CallArguments {
    std::vector<Value> positional;
    std::vector<std::pair<std::string, Value>> named;
};

// Matches a call's arguments to the function's parameters as AviSynth does: positional ones in
// order, the implicit `last` in front when the function starts with a clip and the call does
// not, named ones by name (any case); then checks that each has the parameter's type (an
// integer also serves where a number is wanted) and that none required is missing.
// `calledAs` is the name as the script wrote it. Throws ScriptError.
Arguments bindArguments(const RegisteredFunction& function, const std::string& calledAs,
                        CallArguments call, const std::optional<Value>& last);

} // namespace ombrel::avs
