/*
 * Reads the source once from left to right, keeping the position, line, column and parenthesis
 * depth, and collects tokens that end with an End token when run returns. run looks at the current
 * character and hands it to one helper, which either consumes a whole token or skips layout.
 * Newline tokens are added only at depth zero and never twice in a row, and a backslash
 * continuation can remove the last one. Errors throw ScriptError at the current place or at the
 * start of the token being read.
 */
#include "avs/script/Tokenizer.h"

#include "avs/script/ScriptError.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace ombrel::avs {

namespace {

// Characters are cast to unsigned char because passing a negative char to the ctype functions is
// undefined, and bytes above 127 are negative on signed-char platforms.
bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Used only for the __END__ marker, so "__end__" also ends the script.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

class Scanner {
public:
    explicit Scanner(std::string_view source) : source_(source) {}

    std::vector<Token> run() {
        while (position_ < source_.size()) {
            const char c = source_[position_];
            // These characters are skipped without making a token; only '\n' separates statements.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '#') {
                skipToEndOfLine();
            } else if (c == '\n') {
                newline();
            } else if (c == '\\') {
                continuation();
            } else if (c == '"') {
                string();
            } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
                number();
            } else if (c == '$') {
                hexNumber();
            } else if (isIdentifierStart(c)) {
                // __END__ stops scanning. Nothing after it is read, including unclosed strings or
                // bad characters.
                if (identifier()) {
                    break;
                }
            } else if (std::string_view("(),=.+-*/%!").find(c) != std::string_view::npos) {
                symbol(c);
            } else {
                // The buffer is large enough for a quoted character or "0xNN" plus the terminator.
                // Bytes that cannot be printed, such as parts of a multibyte character, are shown
                // in hex.
                char shown[16];
                if (std::isprint(static_cast<unsigned char>(c))) {
                    std::snprintf(shown, sizeof shown, "\"%c\"", c);
                } else {
                    std::snprintf(shown, sizeof shown, "0x%02X",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                }
                fail(std::string("Script error: unexpected character ") + shown);
            }
        }
        // The End token carries the place where scanning stopped, so a parse error at the end of
        // the script points there.
        Token end = startToken(TokenKind::End);
        tokens_.push_back(end);
        return std::move(tokens_);
    }

private:
    char peek(std::size_t ahead) const {
        return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
    }

    void advance() {
        ++position_;
        ++column_;
    }

    // The place reported is the current character, not the start of the token.
    [[noreturn]] void fail(const std::string& message) const {
        throw ScriptError(message, line_, column_);
    }

    Token startToken(TokenKind kind) const {
        Token token;
        token.kind = kind;
        token.line = line_;
        token.column = column_;
        return token;
    }

    void skipToEndOfLine() {
        while (position_ < source_.size() && source_[position_] != '\n') {
            advance();
        }
    }

    // Suppresses line breaks at the start of the script, repeated breaks and breaks inside
    // parentheses. As a result, blank lines and comment-only lines make no empty statements, and a
    // call can span several lines. For example, "a\n\n# x\nb" gives a, Newline, b.
    void newline() {
        if (depth_ == 0 && !tokens_.empty() && tokens_.back().kind != TokenKind::Newline) {
            tokens_.push_back(startToken(TokenKind::Newline));
        }
        ++position_;
        ++line_;
        column_ = 1;
    }

    // A backslash at the end of a line joins the next line to it; one that starts a line joins
    // that line to the one before.
    void continuation() {
        // Spaces, tabs and carriage returns may follow the backslash, so a CRLF line end after it
        // still continues the line.
        std::size_t ahead = 1;
        while (peek(ahead) == ' ' || peek(ahead) == '\t' || peek(ahead) == '\r') {
            ++ahead;
        }
        if (peek(ahead) == '\n' || peek(ahead) == '\0') {
            for (std::size_t i = 0; i < ahead; ++i) {
                advance();
            }
            // The line break itself is consumed without adding a Newline, so the next line's
            // tokens join the current statement. At the end of the source there is no break to
            // consume.
            if (position_ < source_.size()) {
                ++position_;
                ++line_;
                column_ = 1;
            }
            return;
        }
        // Handles a leading backslash by dropping the Newline left by the previous line. This
        // needs that token to exist, so a backslash at the very start of the script reaches the
        // error below.
        if (atLineStart() && !tokens_.empty() && tokens_.back().kind == TokenKind::Newline) {
            tokens_.pop_back();
            advance();
            return;
        }
        fail("Script error: a backslash outside a string only continues a line");
    }

    // Looks back over spaces and tabs only. The start of the source also counts as a line start.
    bool atLineStart() const {
        for (std::size_t i = position_; i > 0; --i) {
            const char before = source_[i - 1];
            if (before == '\n') {
                return true;
            }
            if (before != ' ' && before != '\t') {
                return false;
            }
        }
        return true;
    }

    // Triple quotes are chosen when the opening quote is followed by two more. With no escapes, a
    // single-quoted string can hold neither a quote nor a line break. "" is an empty single-quoted
    // string.
    void string() {
        Token token = startToken(TokenKind::String);
        const bool triple = peek(1) == '"' && peek(2) == '"';
        const std::size_t quoteLength = triple ? 3 : 1;
        for (std::size_t i = 0; i < quoteLength; ++i) {
            advance();
        }
        for (;;) {
            // Reported at the opening quote, where the unclosed string starts, rather than at the
            // end of the file.
            if (position_ >= source_.size() || (!triple && source_[position_] == '\n')) {
                throw ScriptError("Script error: the string has no closing quote", token.line,
                                  token.column);
            }
            const char c = source_[position_];
            // Inside triple quotes, one or two quotes in a row are kept as content and only three
            // close the string. For example, """say "hi" """ holds: say "hi" followed by a space.
            if (c == '"' && (!triple || (peek(1) == '"' && peek(2) == '"'))) {
                for (std::size_t i = 0; i < quoteLength; ++i) {
                    advance();
                }
                break;
            }
            token.text.push_back(c);
            // Line breaks inside a triple-quoted string advance the line count, so later tokens
            // keep correct positions.
            if (c == '\n') {
                ++position_;
                ++line_;
                column_ = 1;
            } else {
                advance();
            }
        }
        tokens_.push_back(std::move(token));
    }

    // A fraction is taken only when a digit follows the dot. "3.x" therefore gives the Integer 3
    // and then ".", and "1." gives 1 and ".".
    void number() {
        Token token = startToken(TokenKind::Integer);
        const std::size_t start = position_;
        while (isDigit(peek(0))) {
            advance();
        }
        if (peek(0) == '.' && isDigit(peek(1))) {
            token.kind = TokenKind::Float;
            advance();
            while (isDigit(peek(0))) {
                advance();
            }
        }
        token.text = std::string(source_.substr(start, position_ - start));
        // Rejects "12abc" or "3_" instead of splitting it into a number and a name. The message
        // shows the digits plus the first offending character, e.g. "12a".
        if (isIdentifierPart(peek(0))) {
            fail("Script error: \"" + token.text + std::string(1, peek(0)) + "\" is not a number");
        }
        if (token.kind == TokenKind::Integer) {
            const auto parsed = std::from_chars(
                token.text.data(), token.text.data() + token.text.size(), token.integer);
            // from_chars reports out of range for values beyond the int64 range, such as
            // 9223372036854775808. The error is placed at the start of the number.
            if (parsed.ec != std::errc()) {
                throw ScriptError("Script error: the number " + token.text + " is too large",
                                  token.line, token.column);
            }
        } else {
            // from_chars ignores the locale: a German desktop must not read "23.976" as 23.
            std::from_chars(token.text.data(), token.text.data() + token.text.size(), token.real);
        }
        tokens_.push_back(std::move(token));
    }

    // The digits after "$" are parsed as unsigned 64-bit and then checked against the int64
    // maximum. A "$" with no digits, a trailing letter as in "$FFG", or a value above the maximum
    // all fail. The token text excludes the "$".
    void hexNumber() {
        Token token = startToken(TokenKind::Integer);
        advance();
        const std::size_t start = position_;
        while (std::isxdigit(static_cast<unsigned char>(peek(0)))) {
            advance();
        }
        token.text = std::string(source_.substr(start, position_ - start));
        std::uint64_t value = 0;
        const auto parsed =
            std::from_chars(token.text.data(), token.text.data() + token.text.size(), value, 16);
        if (token.text.empty() || parsed.ec != std::errc() || isIdentifierPart(peek(0)) ||
            value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ScriptError("Script error: \"$" + token.text + "\" is not a hexadecimal number",
                              token.line, token.column);
        }
        token.integer = static_cast<std::int64_t>(value);
        tokens_.push_back(std::move(token));
    }

    // Returns true when the identifier ends the script.
    bool identifier() {
        Token token = startToken(TokenKind::Identifier);
        const std::size_t start = position_;
        while (isIdentifierPart(peek(0))) {
            advance();
        }
        token.text = std::string(source_.substr(start, position_ - start));
        if (equalsIgnoringCase(token.text, "__END__")) {
            return true;
        }
        tokens_.push_back(std::move(token));
        return false;
    }

    // Depth counts open parentheses so that newline() can let a call continue across lines. A
    // stray ")" never takes the depth below zero.
    void symbol(char c) {
        Token token = startToken(TokenKind::Symbol);
        token.text = std::string(1, c);
        if (c == '(') {
            ++depth_;
        } else if (c == ')' && depth_ > 0) {
            --depth_;
        }
        advance();
        tokens_.push_back(std::move(token));
    }

    // Only a view: the source text must outlive the Scanner, which tokenize ensures.
    std::string_view source_;
    std::size_t position_ = 0;
    int line_ = 1;
    int column_ = 1;
    int depth_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

std::vector<Token> tokenize(std::string_view source) {
    return Scanner(source).run();
}

} // namespace ombrel::avs
