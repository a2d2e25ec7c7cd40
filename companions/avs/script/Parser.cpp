/*
 * Turns the tokenizer's output into a Program by recursive descent. Each line holds one statement:
 * an assignment, a return or a bare expression. Expressions pass through expression (+ -), term (*
 * / %), unary (- ! +), postfix (".F" chains) and primary, so * binds tighter than + and both
 * associate to the left. Each recursive level gets a depth that is checked against kMaxDepth, and
 * each node with children is sealed so that its height is checked against kMaxHeight. run relies
 * on the token list ending with an End token, where the cursor comes to rest.
 */
#include "avs/script/Parser.h"

#include "avs/script/ExactNumber.h"
#include "avs/script/ScriptError.h"
#include "avs/script/Tokenizer.h"

#include <algorithm>
#include <cctype>

namespace ombrel::avs {

namespace {

// Deeper nesting than this is refused rather than risking the stack: kMaxDepth bounds the
// parser's own recursion, kMaxHeight the tree it builds (long chains such as 1+1+1+... or
// c.F.F.F... grow the tree without nesting).
constexpr int kMaxDepth = 1000;
constexpr int kMaxHeight = 400;

// Keywords (return, true, false, yes, no) are compared on this case-folded copy, so "Return" and
// "TRUE" are recognised.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    Program run() {
        Program program;
        // Blank lines are skipped. After a statement only a newline or the end may follow, so "a =
        // 1 b = 2" on one line is an error.
        while (!at(TokenKind::End)) {
            if (at(TokenKind::Newline)) {
                ++position_;
                continue;
            }
            program.statements.push_back(statement());
            if (!at(TokenKind::End)) {
                expect(TokenKind::Newline, "the end of the line");
            }
        }
        return program;
    }

private:
    const Token& current() const { return tokens_[position_]; }
    // Clamped to the last token, so looking ahead at the end of the script reads End instead of
    // running past the vector.
    const Token& next() const { return tokens_[std::min(position_ + 1, tokens_.size() - 1)]; }
    bool at(TokenKind kind) const { return current().kind == kind; }
    bool atSymbol(char symbol) const {
        return at(TokenKind::Symbol) && current().text[0] == symbol;
    }

    [[noreturn]] void failHere(const std::string& expected) const {
        const Token& token = current();
        std::string found;
        switch (token.kind) {
        case TokenKind::End:
            found = "the end of the script";
            break;
        case TokenKind::Newline:
            found = "the end of the line";
            break;
        case TokenKind::String:
            found = "a string";
            break;
        default:
            // Identifiers, numbers and symbols are quoted with their text, as in: expected ")" but
            // found ",".
            found = "\"" + token.text + "\"";
            break;
        }
        throw ScriptError("Script error: expected " + expected + " but found " + found, token.line,
                          token.column);
    }

    void expect(TokenKind kind, const std::string& description) {
        if (!at(kind)) {
            failHere(description);
        }
        ++position_;
    }

    void expectSymbol(char symbol) {
        if (!atSymbol(symbol)) {
            failHere(std::string("\"") + symbol + "\"");
        }
        ++position_;
    }

    Statement statement() {
        Statement result;
        result.line = current().line;
        // A leading "return" is a return statement unless "=" or "." follows it. So "return = x"
        // assigns a variable named return, and "return.F" calls F on it.
        if (at(TokenKind::Identifier) && lowered(current().text) == "return" &&
            !(next().kind == TokenKind::Symbol && (next().text == "=" || next().text == "."))) {
            ++position_;
            result.kind = Statement::Kind::Return;
            result.value = expression(0);
            return result;
        }
        // An assignment needs an identifier directly followed by "=". Something like "x.F = 1"
        // parses as an expression and then fails at the "=".
        if (at(TokenKind::Identifier) && next().kind == TokenKind::Symbol && next().text == "=") {
            result.kind = Statement::Kind::Assignment;
            result.target = current().text;
            // Skips both the name and the "=".
            position_ += 2;
            result.value = expression(0);
            return result;
        }
        result.kind = Statement::Kind::Expression;
        result.value = expression(0);
        return result;
    }

    void guardDepth(int depth) const {
        if (depth > kMaxDepth) {
            throw ScriptError("Script error: the expression is nested too deeply", current().line,
                              current().column);
        }
    }

    ExpressionPtr makeNode(Expression::Kind kind, const Token& at) const {
        auto node = std::make_unique<Expression>();
        node->kind = kind;
        node->line = at.line;
        node->column = at.column;
        return node;
    }

    // Records the node's height once its children are in place.
    ExpressionPtr seal(ExpressionPtr node) const {
        // Literals and plain names never pass through here and keep height 1. For example, 1+2
        // seals at height 2 and 1+2+3 at height 3, because each + takes the tree so far as its
        // left child.
        int below = 0;
        if (node->left) {
            below = std::max(below, node->left->height);
        }
        if (node->right) {
            below = std::max(below, node->right->height);
        }
        for (const Argument& argument : node->arguments) {
            below = std::max(below, argument.value->height);
        }
        node->height = below + 1;
        if (node->height > kMaxHeight) {
            throw ScriptError("Script error: the expression is too long", node->line, node->column);
        }
        return node;
    }

    // Each pair of parentheses costs five depth levels (expression, term, unary, postfix, primary,
    // then expression again), so about 200 nested parentheses reach kMaxDepth.
    ExpressionPtr expression(int depth) {
        guardDepth(depth);
        ExpressionPtr left = term(depth + 1);
        while (atSymbol('+') || atSymbol('-')) {
            // 1-2-3 becomes (1-2)-3. A long chain raises only the tree's height, not the depth,
            // which is why seal checks height separately.
            left = binary(std::move(left), [&] { return term(depth + 1); });
        }
        return left;
    }

    ExpressionPtr term(int depth) {
        ExpressionPtr left = unary(depth + 1);
        while (atSymbol('*') || atSymbol('/') || atSymbol('%')) {
            left = binary(std::move(left), [&] { return unary(depth + 1); });
        }
        return left;
    }

    // The operator token is read before the cursor moves. The operand callback parses the right
    // side at the caller's grammar level, which keeps the operator left-associative.
    template <typename Operand> ExpressionPtr binary(ExpressionPtr left, Operand operand) {
        const Token& token = current();
        auto node = makeNode(Expression::Kind::Binary, token);
        node->op = token.text[0];
        ++position_;
        node->left = std::move(left);
        node->right = operand();
        return seal(std::move(node));
    }

    ExpressionPtr unary(int depth) {
        guardDepth(depth);
        // Prefix operators recurse, so "--x" is Negate(Negate(x)). They bind looser than ".", so
        // "-c.F" negates the result of F(c).
        if (atSymbol('-') || atSymbol('!')) {
            const Token& token = current();
            auto node = makeNode(
                token.text[0] == '-' ? Expression::Kind::Negate : Expression::Kind::Not, token);
            ++position_;
            node->left = unary(depth + 1);
            return seal(std::move(node));
        }
        if (atSymbol('+')) {
            // A leading "+" is dropped without building a node.
            ++position_;
            return unary(depth + 1);
        }
        return postfix(depth + 1);
    }

    ExpressionPtr postfix(int depth) {
        ExpressionPtr value = primary(depth + 1);
        // Each ".F" wraps the value so far as the first positional argument, so "c.F(a).G" becomes
        // G(F(c, a)). Without parentheses, ".F" is a call with only that one argument.
        while (atSymbol('.')) {
            ++position_;
            if (!at(TokenKind::Identifier)) {
                failHere("a function name after \".\"");
            }
            auto call = makeNode(Expression::Kind::Call, current());
            call->name = current().text;
            ++position_;
            call->arguments.push_back({"", std::move(value)});
            if (atSymbol('(')) {
                arguments(*call, depth + 1);
            }
            value = seal(std::move(call));
        }
        return value;
    }

    ExpressionPtr primary(int depth) {
        guardDepth(depth);
        const Token& token = current();
        switch (token.kind) {
        case TokenKind::Integer: {
            auto node = makeNode(Expression::Kind::Literal, token);
            node->literal = Value::ofInt(token.integer);
            ++position_;
            return node;
        }
        case TokenKind::Float: {
            auto node = makeNode(Expression::Kind::Literal, token);
            // A float literal keeps both its double and, when its text is a plain decimal, the
            // exact fraction; "23.976" carries 2997/125.
            node->literal = Value::ofFloat(token.real, rationalFromDecimal(token.text));
            ++position_;
            return node;
        }
        case TokenKind::String: {
            auto node = makeNode(Expression::Kind::Literal, token);
            node->literal = Value::ofString(token.text);
            ++position_;
            return node;
        }
        case TokenKind::Identifier:
            return nameOrCall(depth);
        case TokenKind::Symbol:
            if (token.text[0] == '(') {
                ++position_;
                // Parentheses add no node of their own; they only group. "(1+2)*3" is a '*' node
                // with the sum as its left child.
                ExpressionPtr inner = expression(depth + 1);
                expectSymbol(')');
                return inner;
            }
            break;
        default:
            break;
        }
        failHere("a value");
    }

    ExpressionPtr nameOrCall(int depth) {
        const Token& token = current();
        const std::string word = lowered(token.text);
        // These four words are read as boolean literals in any case wherever a value is expected.
        if (word == "true" || word == "false" || word == "yes" || word == "no") {
            auto node = makeNode(Expression::Kind::Literal, token);
            node->literal = Value::ofBool(word == "true" || word == "yes");
            ++position_;
            return node;
        }
        ++position_;
        // A name without "(" becomes a Name node, which the interpreter later resolves as a
        // variable or as a call with no arguments.
        if (!atSymbol('(')) {
            auto node = makeNode(Expression::Kind::Name, token);
            node->name = token.text;
            return node;
        }
        auto call = makeNode(Expression::Kind::Call, token);
        call->name = token.text;
        arguments(*call, depth + 1);
        return seal(std::move(call));
    }

    void arguments(Expression& call, int depth) {
        expectSymbol('(');
        if (atSymbol(')')) {
            ++position_;
            return;
        }
        for (;;) {
            Argument argument;
            // An identifier followed by "=" starts a named argument, as in "fps=23.976"; anything
            // else is positional.
            if (at(TokenKind::Identifier) && next().kind == TokenKind::Symbol &&
                next().text == "=") {
                argument.name = current().text;
                position_ += 2;
            }
            argument.value = expression(depth + 1);
            call.arguments.push_back(std::move(argument));
            // Arguments are separated by commas. A trailing comma before ")" fails, because the
            // next expression then finds ")".
            if (atSymbol(',')) {
                ++position_;
                continue;
            }
            expectSymbol(')');
            return;
        }
    }

    std::vector<Token> tokens_;
    std::size_t position_ = 0;
};

} // namespace

Program parseScript(std::string_view source) {
    return Parser(tokenize(source)).run();
}

} // namespace ombrel::avs
