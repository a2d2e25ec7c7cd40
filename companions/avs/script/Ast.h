#pragma once

#include "avs/script/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace ombrel::avs {

struct Expression;
using ExpressionPtr = std::unique_ptr<Expression>;

struct Argument {
    // Empty for a positional argument; the name as written for "name=value".
    std::string name;
    ExpressionPtr value;
};

// One node of a script's expression tree.
struct Expression {
    enum class Kind {
        Literal, // `literal`
        Name,    // `name`: a variable, or a function called without parentheses
        Call,    // `name(arguments)`; "clip.F(a)" is F(clip, a)
        Negate,  // -operand
        Not,     // !operand
        Binary,  // left operator right, operator one of + - * / %
    };

    Kind kind = Kind::Literal;
    int line = 0;
    int column = 0;
    Value literal;
    std::string name;
    std::vector<Argument> arguments;
    char op = 0;
    // Levels of the tree below and including this node; the parser keeps it small so that
    // evaluating and freeing the tree cannot exhaust the stack.
    int height = 1;
    ExpressionPtr left;
    ExpressionPtr right;
};

struct Statement {
    enum class Kind { Assignment, Expression, Return };

    Kind kind = Kind::Expression;
    int line = 0;
    // The variable assigned, as written.
    std::string target;
    ExpressionPtr value;
};

struct Program {
    std::vector<Statement> statements;
};

} // namespace ombrel::avs
