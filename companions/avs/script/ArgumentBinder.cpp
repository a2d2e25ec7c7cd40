/*
 * Binds a script call's arguments to a registered function's parameters in fixed steps. A
 * clip-first function called without a leading clip gets the last clip prepended. Positional
 * values then fill slots from the first, and named values fill slots by case-insensitive name.
 * Finally every slot is checked for presence and type. Any mismatch throws ScriptError with a
 * prefix naming the function as it was called.
 */
#include "avs/script/ArgumentBinder.h"

#include "avs/script/FunctionRegistry.h"
#include "avs/script/ScriptError.h"

namespace ombrel::avs {

namespace {

// Phrases for type-mismatch messages; the final return covers a value outside the enumeration.
const char* expected(ParamType type) {
    switch (type) {
    case ParamType::Clip:
        return "a clip";
    case ParamType::Int:
        return "an integer";
    case ParamType::Float:
        return "a number";
    case ParamType::String:
        return "a string";
    case ParamType::Bool:
        return "true or false";
    }
    return "a value";
}

bool fits(const Value& value, ParamType type) {
    switch (type) {
    case ParamType::Clip:
        return value.type() == Value::Type::Clip;
    case ParamType::Int:
        return value.type() == Value::Type::Int;
    case ParamType::Float:
        // Float takes whatever isNumber accepts; every other type must match exactly.
        return value.isNumber();
    case ParamType::String:
        return value.type() == Value::Type::String;
    case ParamType::Bool:
        return value.type() == Value::Type::Bool;
    }
    return false;
}

} // namespace

Arguments bindArguments(const RegisteredFunction& function, const std::string& calledAs,
                        CallArguments call, const std::optional<Value>& last) {
    const std::string prefix = "Script error: invalid arguments to function \"" + calledAs + "\": ";
    const auto& params = function.params;
    std::vector<std::optional<Value>> bound(params.size());

    const bool wantsClip = !params.empty() && params[0].type == ParamType::Clip;
    const bool startsWithClip =
        !call.positional.empty() && call.positional[0].type() == Value::Type::Clip;
    // With a clip as last, f(5) becomes f(last, 5); without one, an optional clip slot gets
    // nothing inserted.
    if (wantsClip && !startsWithClip) {
        if (last && last->type() == Value::Type::Clip) {
            call.positional.insert(call.positional.begin(), *last);
        } else if (!params[0].optional) {
            throw ScriptError(prefix + "it needs a clip, and there is no clip before it");
        }
    }

    // Counted after the insertion, so an implicit clip counts toward the limit.
    if (call.positional.size() > params.size()) {
        throw ScriptError(prefix + "it takes at most " + std::to_string(params.size()) +
                          " arguments, not " + std::to_string(call.positional.size()));
    }
    for (std::size_t i = 0; i < call.positional.size(); ++i) {
        bound[i] = std::move(call.positional[i]);
    }
    for (auto& [name, value] : call.named) {
        std::size_t index = params.size();
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Both names are lowercased on each comparison, so "Fps" finds "fps".
            if (lowercase(params[i].name) == lowercase(name)) {
                index = i;
                break;
            }
        }
        if (index == params.size()) {
            throw ScriptError(prefix + "it has no argument named \"" + name + "\"");
        }
        // A name whose slot is already filled, positionally or by an earlier name, is refused.
        if (bound[index]) {
            throw ScriptError(prefix + "the argument \"" + params[index].name +
                              "\" is given twice");
        }
        bound[index] = std::move(value);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!bound[i]) {
            if (!params[i].optional) {
                throw ScriptError(prefix + "the argument \"" + params[i].name + "\" is missing");
            }
            // Optional slots left unbound stay empty optionals in the result.
            continue;
        }
        if (!fits(*bound[i], params[i].type)) {
            throw ScriptError(prefix + "the argument \"" + params[i].name + "\" must be " +
                              expected(params[i].type) + ", not " +
                              Value::describe(bound[i]->type()));
        }
    }
    return Arguments(calledAs, std::move(bound));
}

} // namespace ombrel::avs
