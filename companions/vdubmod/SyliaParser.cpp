/*
 * Turns the tokens from tokenizeSylia into statements by recursive descent. run() reads statements
 * until the End token, statement() reads the name with its parenthesised arguments, and argument()
 * reads one value. The only state is a cursor into the tokens. take() throws rather than advancing
 * past End, so peek() always stays in range.
 */
#include "vdubmod/SyliaParser.h"

#include "vdubmod/RunnerError.h"
#include "vdubmod/SyliaTokenizer.h"

namespace ombrel::vdub {

namespace {

using Kind = SyliaToken::Kind;

class Parser {
public:
    explicit Parser(std::vector<SyliaToken> tokens) : tokens_(std::move(tokens)) {}

    std::vector<SyliaStatement> run() {
        std::vector<SyliaStatement> statements;
        while (peek().kind != Kind::End) {
            statements.push_back(statement());
        }
        return statements;
    }

private:
    const SyliaToken& peek() const { return tokens_[pos_]; }

    // Consumes the current token only if it has the wanted kind; otherwise it throws with that
    // token's line, which is the End token's line when the text stops short.
    const SyliaToken& take(Kind kind, const char* expected) {
        if (peek().kind != kind) {
            throw RunnerError("Script error at line " + std::to_string(peek().line) +
                              ": expected " + expected);
        }
        return tokens_[pos_++];
    }

    bool accept(Kind kind) {
        if (peek().kind != kind) {
            return false;
        }
        ++pos_;
        return true;
    }

    SyliaStatement statement() {
        SyliaStatement s;
        s.line = peek().line;
        s.name = take(Kind::Identifier, "a name").text;
        for (;;) {
            if (accept(Kind::Dot)) {
                s.name += "." + take(Kind::Identifier, "a name after '.'").text;
            } else if (accept(Kind::LeftBracket)) {
                s.indices.push_back(take(Kind::Integer, "an index").value);
                take(Kind::RightBracket, "']'");
                // Each index leaves "[]" in the name and its value in indices, so stream[1] and
                // stream[2] calls share one name.
                s.name += "[]";
            } else {
                break;
            }
        }
        take(Kind::LeftParen, "'(' after the name of a call");
        if (!accept(Kind::RightParen)) {
            do {
                s.arguments.push_back(argument());
            } while (accept(Kind::Comma));
            take(Kind::RightParen, "',' or ')'");
        }
        take(Kind::Semicolon, "';' after a call");
        return s;
    }

    SyliaArgument argument() {
        if (peek().kind == Kind::String) {
            return tokens_[pos_++].text;
        }
        // The minus is a separate token, so "- 5" also parses. Negating a value no larger than the
        // int64 maximum cannot overflow.
        const bool negative = accept(Kind::Minus);
        const std::int64_t value = take(Kind::Integer, "a number or a string").value;
        return negative ? -value : value;
    }

    std::vector<SyliaToken> tokens_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<SyliaStatement> parseSylia(std::string_view text) {
    return Parser(tokenizeSylia(text)).run();
}

} // namespace ombrel::vdub
