/*
 * Keeps the callable functions in a map keyed by lowercased name, so lookups ignore case.
 * Descriptors are copied into owned RegisteredFunction records before they are stored. find
 * returns a pointer into the map, and that entry is overwritten when a later add uses the same
 * name.
 */
#include "avs/script/FunctionRegistry.h"

#include <algorithm>
#include <cctype>

namespace ombrel::avs {

// Each character goes through unsigned char because std::tolower is undefined for negative char
// values.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void FunctionRegistry::add(const FunctionDescriptor& descriptor) {
    RegisteredFunction function;
    function.name = std::string(descriptor.name);
    for (const ParamSpec& param : descriptor.params) {
        function.params.push_back({std::string(param.name), param.type, param.optional});
    }
    function.body = descriptor.invoke;
    add(std::move(function));
}

void FunctionRegistry::add(RegisteredFunction function) {
    std::string key = lowercase(function.name);
    functions_.insert_or_assign(std::move(key), std::move(function));
}

const RegisteredFunction* FunctionRegistry::find(const std::string& name) const {
    const auto found = functions_.find(lowercase(name));
    return found == functions_.end() ? nullptr : &found->second;
}

} // namespace ombrel::avs
