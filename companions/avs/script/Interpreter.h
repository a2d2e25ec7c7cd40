#pragma once

#include "avs/script/ArgumentBinder.h"
#include "avs/script/Ast.h"
#include "avs/script/Function.h"

#include <map>
#include <string>

namespace ombrel::avs {

// Evaluates a parsed script. Variables and function names ignore case. A statement that is an
// expression yielding a clip makes that clip `last`, which functions starting with a clip take
// when the call gives none. The script's result is the value of its final statement when that
// is an expression or a return, and `last` otherwise.
class Interpreter {
public:
    explicit Interpreter(CallContext& context) : context_(context) {}

    // Throws ScriptError carrying the line of the failing statement or call.
    Value run(const Program& program);

private:
    Value evaluate(const Expression& node);
    Value evaluateName(const Expression& node);
    Value evaluateCall(const Expression& node);
    Value invoke(const Expression& node, CallArguments arguments);
    Value negate(const Expression& node);
    Value logicalNot(const Expression& node);
    Value binary(const Expression& node);
    std::optional<Value> last() const;

    CallContext& context_;
    std::map<std::string, Value> variables_;
};

} // namespace ombrel::avs
