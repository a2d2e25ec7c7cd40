#pragma once

#include "avs/script/Value.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::avs {

class FunctionRegistry;

enum class ParamType { Clip, Int, Float, String, Bool };

// One parameter of a script function. A first parameter of type Clip takes the implicit `last`
// when the call does not start with a clip.
struct ParamSpec {
    std::string_view name;
    ParamType type;
    bool optional = false;
};

// What a function needs besides its arguments.
class CallContext {
public:
    CallContext(std::string scriptFolder, FunctionRegistry& functions)
        : scriptFolder_(std::move(scriptFolder)), functions_(functions) {}

    // A path as the script wrote it, taken from the script's folder when it is relative.
    std::string resolvePath(const std::string& path) const;
    const std::string& scriptFolder() const { return scriptFolder_; }
    FunctionRegistry& functions() const { return functions_; }

private:
    std::string scriptFolder_;
    FunctionRegistry& functions_;
};

// The arguments of one call, bound to the function's parameters (by position in its list).
class Arguments {
public:
    Arguments(std::string functionName, std::vector<std::optional<Value>> values)
        : functionName_(std::move(functionName)), values_(std::move(values)) {}

    // The function's name as the script wrote it, for messages.
    const std::string& functionName() const { return functionName_; }
    std::size_t size() const { return values_.size(); }
    bool has(std::size_t i) const { return i < values_.size() && values_[i].has_value(); }
    const Value& value(std::size_t i) const { return *values_[i]; }

    const ClipPtr& clip(std::size_t i) const { return values_[i]->asClip(); }
    std::int64_t integer(std::size_t i, std::int64_t fallback = 0) const {
        return has(i) ? values_[i]->asInt() : fallback;
    }
    double number(std::size_t i, double fallback = 0) const {
        return has(i) ? values_[i]->asNumber() : fallback;
    }
    std::string string(std::size_t i, const std::string& fallback = {}) const {
        return has(i) ? values_[i]->asString() : fallback;
    }
    bool boolean(std::size_t i, bool fallback) const {
        return has(i) ? values_[i]->asBool() : fallback;
    }

private:
    std::string functionName_;
    std::vector<std::optional<Value>> values_;
};

using FunctionBody = std::function<Value(const Arguments&, CallContext&)>;

// A built-in function: each one lives in its own file under functions/ and ends with one of
// these, which the table in BuiltinFunctions.cpp lists.
struct FunctionDescriptor {
    std::string_view name;
    std::span<const ParamSpec> params;
    Value (*invoke)(const Arguments&, CallContext&);
};

struct Parameter {
    std::string name;
    ParamType type;
    bool optional;
};

// A function as the interpreter calls it: a built-in, or one a plug-in registered.
struct RegisteredFunction {
    std::string name;
    std::vector<Parameter> params;
    FunctionBody body;
};

} // namespace ombrel::avs
