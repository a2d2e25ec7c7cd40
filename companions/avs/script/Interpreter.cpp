/*
 * Runs a parsed Program statement by statement, evaluating expression trees recursively against a
 * case-insensitive variable map and the context's function registry. A call evaluates its
 * arguments left to right, then bindArguments matches them to parameters, with the current `last`
 * supplied, and then the body runs. A ScriptError raised without a line takes the line of the
 * failing call or statement. Other exceptions from a body, except bad_alloc, become ScriptErrors
 * prefixed with the function's name. Two Ints use overflow-checked int64 arithmetic; any other
 * pair of numbers is combined as doubles.
 */
#include "avs/script/Interpreter.h"

#include "avs/script/ArgumentBinder.h"
#include "avs/script/FunctionRegistry.h"
#include "avs/script/ScriptError.h"

#include <cmath>
#include <limits>

namespace ombrel::avs {

namespace {

// Marked noreturn so that functions ending in failAt need no return after it.
[[noreturn]] void failAt(const Expression& node, const std::string& message) {
    throw ScriptError(message, node.line);
}

std::string symbolText(char op) {
    return std::string("\"") + op + "\"";
}

} // namespace

Value Interpreter::run(const Program& program) {
    Value result;
    bool endsWithExpression = false;
    for (const Statement& statement : program.statements) {
        try {
            switch (statement.kind) {
            case Statement::Kind::Assignment: {
                Value value = evaluate(*statement.value);
                // A Void result, such as that of a function that gives nothing, cannot be stored,
                // so the assignment is refused.
                if (value.type() == Value::Type::Void) {
                    throw ScriptError("Script error: the right side of \"" + statement.target +
                                      " =\" gives no value");
                }
                // Variables are stored under their lowercased name, so "Clip" and "clip" are the
                // same variable. An assignment named "last" sets the implicit clip directly.
                variables_[lowercase(statement.target)] = std::move(value);
                endsWithExpression = false;
                break;
            }
            case Statement::Kind::Expression:
                result = evaluate(*statement.value);
                if (result.type() == Value::Type::Clip) {
                    // Only clip results become `last`. A bare "3" line leaves `last` unchanged,
                    // but it is still the result if it is the final statement.
                    variables_["last"] = result;
                }
                endsWithExpression = true;
                break;
            case Statement::Kind::Return:
                // A return ends the run at once; the statements after it are never evaluated.
                return evaluate(*statement.value);
            }
        } catch (const ScriptError& error) {
            // Errors from nested calls already carry their own line; only line-less errors take
            // the statement's line.
            if (error.line() == 0) {
                throw ScriptError(error.what(), statement.line);
            }
            throw;
        }
    }
    // When the final statement is an assignment or gives Void, the script yields `last`, or a Void
    // value when `last` was never set.
    if (endsWithExpression && result.type() != Value::Type::Void) {
        return result;
    }
    return last().value_or(Value());
}

std::optional<Value> Interpreter::last() const {
    const auto found = variables_.find("last");
    if (found == variables_.end()) {
        return std::nullopt;
    }
    return found->second;
}

Value Interpreter::evaluate(const Expression& node) {
    switch (node.kind) {
    case Expression::Kind::Literal:
        return node.literal;
    case Expression::Kind::Name:
        return evaluateName(node);
    case Expression::Kind::Call:
        return evaluateCall(node);
    case Expression::Kind::Negate:
        return negate(node);
    case Expression::Kind::Not:
        return logicalNot(node);
    case Expression::Kind::Binary:
        return binary(node);
    }
    return Value();
}

Value Interpreter::evaluateName(const Expression& node) {
    // A variable takes precedence over a function of the same name. A bare function name F is
    // called like F() with no arguments.
    const auto found = variables_.find(lowercase(node.name));
    if (found != variables_.end()) {
        return found->second;
    }
    if (context_.functions().find(node.name)) {
        return invoke(node, {});
    }
    failAt(node, "Script error: there is no variable named \"" + node.name + "\"");
}

Value Interpreter::evaluateCall(const Expression& node) {
    CallArguments arguments;
    for (const Argument& argument : node.arguments) {
        Value value = evaluate(*argument.value);
        if (argument.name.empty()) {
            arguments.positional.push_back(std::move(value));
        } else {
            arguments.named.emplace_back(argument.name, std::move(value));
        }
    }
    return invoke(node, std::move(arguments));
}

Value Interpreter::invoke(const Expression& node, CallArguments arguments) {
    const RegisteredFunction* function = context_.functions().find(node.name);
    if (!function) {
        failAt(node, "Script error: there is no function named \"" + node.name + "\"");
    }
    // The function may replace registry entries (LoadPlugin); keep what this call needs.
    const RegisteredFunction called = *function;
    try {
        // `last` is read when the call is made, so a clip-first function takes whatever clip the
        // latest clip-valued expression statement or an assignment to last stored.
        const Arguments bound = bindArguments(called, node.name, std::move(arguments), last());
        return called.body(bound, context_);
    } catch (const ScriptError& error) {
        if (error.line() == 0) {
            throw ScriptError(error.what(), node.line);
        }
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // Media and plug-in failures carry no function name of their own.
        throw ScriptError(called.name + ": " + error.what(), node.line);
    }
}

Value Interpreter::negate(const Expression& node) {
    const Value operand = evaluate(*node.left);
    if (operand.type() == Value::Type::Int) {
        // The minimum int64 has no negation in int64, so it is reported instead of wrapping
        // around.
        if (operand.asInt() == std::numeric_limits<std::int64_t>::min()) {
            failAt(node, "Script error: the number is too large");
        }
        return Value::ofInt(-operand.asInt());
    }
    if (operand.type() == Value::Type::Float) {
        // Any exact fraction is negated along with the double, so -23.976 keeps -2997/125.
        const auto exact = operand.exact();
        return Value::ofFloat(-operand.asNumber(),
                              exact ? std::optional<Rational>(Rational{-exact->num, exact->den})
                                    : std::nullopt);
    }
    failAt(node, std::string("Script error: \"-\" cannot be put before ") +
                     Value::describe(operand.type()));
}

Value Interpreter::logicalNot(const Expression& node) {
    const Value operand = evaluate(*node.left);
    if (operand.type() != Value::Type::Bool) {
        failAt(node, std::string("Script error: \"!\" cannot be put before ") +
                         Value::describe(operand.type()));
    }
    return Value::ofBool(!operand.asBool());
}

Value Interpreter::binary(const Expression& node) {
    const Value left = evaluate(*node.left);
    const Value right = evaluate(*node.right);
    const char op = node.op;
    // Two Ints give an Int. The compiler builtins report wraparound instead of leaving it
    // undefined.
    if (left.type() == Value::Type::Int && right.type() == Value::Type::Int) {
        const std::int64_t a = left.asInt();
        const std::int64_t b = right.asInt();
        std::int64_t result = 0;
        bool overflow = false;
        switch (op) {
        case '+':
            overflow = __builtin_add_overflow(a, b, &result);
            break;
        case '-':
            overflow = __builtin_sub_overflow(a, b, &result);
            break;
        case '*':
            overflow = __builtin_mul_overflow(a, b, &result);
            break;
        case '/':
        case '%':
            if (b == 0) {
                failAt(node, "Script error: division by zero");
            }
            // min / -1 is the one quotient that does not fit, and % gets the same check. Division
            // truncates toward zero, so -7/2 is -3 and -7%2 is -1.
            overflow = a == std::numeric_limits<std::int64_t>::min() && b == -1;
            result = overflow ? 0 : (op == '/' ? a / b : a % b);
            break;
        }
        if (overflow) {
            failAt(node, "Script error: the number is too large");
        }
        return Value::ofInt(result);
    }
    // Any mix of Int and Float is computed in double and carries no exact fraction: 1/2 gives Int
    // 0, while 1.0/2 gives 0.5. Dividing by a zero double follows IEEE rules, giving an infinity
    // or NaN.
    if (left.isNumber() && right.isNumber()) {
        const double a = left.asNumber();
        const double b = right.asNumber();
        switch (op) {
        case '+':
            return Value::ofFloat(a + b);
        case '-':
            return Value::ofFloat(a - b);
        case '*':
            return Value::ofFloat(a * b);
        case '/':
            return Value::ofFloat(a / b);
        case '%':
            return Value::ofFloat(std::fmod(a, b));
        }
    }
    if (op == '+' && left.type() == Value::Type::String && right.type() == Value::Type::String) {
        // Doubling a string line after line would otherwise eat all memory.
        constexpr std::size_t kMaxStringLength = 1 << 20;
        // Combined lengths up to exactly 1048576 characters are allowed.
        if (left.asString().size() + right.asString().size() > kMaxStringLength) {
            failAt(node, "Script error: the string is too long");
        }
        return Value::ofString(left.asString() + right.asString());
    }
    // Every other combination ends here, such as a clip plus a number or "-" between strings.
    failAt(node, "Script error: " + symbolText(op) + " cannot combine " +
                     Value::describe(left.type()) + " and " + Value::describe(right.type()));
}

} // namespace ombrel::avs
