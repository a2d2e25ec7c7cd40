#pragma once

#include "avs/script/Function.h"

#include <map>
#include <string>

namespace ombrel::avs {

// The functions a script can call, found by name without regard to case. A later registration
// under a name replaces the earlier one, so a plug-in may stand in for a built-in.
class FunctionRegistry {
public:
    void add(const FunctionDescriptor& descriptor);
    void add(RegisteredFunction function);

    const RegisteredFunction* find(const std::string& name) const;

private:
    std::map<std::string, RegisteredFunction> functions_;
};

std::string lowercase(std::string text);

} // namespace ombrel::avs
