/*
 * Splits job-list text into tokens in one forward scan. run() skips blanks and // comments, and
 * next() chooses the token kind from the first character, handing names, numbers and strings to
 * identifier(), integer() and string(). The only state is the scan position and the current line.
 * The line is counted at each newline skipped, and every token and error carries it. An End token
 * is always appended, so the parser can look ahead without checking bounds.
 */
#include "vdubmod/SyliaTokenizer.h"

#include "vdubmod/RunnerError.h"

#include <cctype>
#include <limits>

namespace ombrel::vdub {

namespace {

using Kind = SyliaToken::Kind;

[[noreturn]] void fail(int line, const std::string& what) {
    throw RunnerError("Script error at line " + std::to_string(line) + ": " + what);
}

// Returns the value of a hexadecimal digit, or -1 for anything else. integer() also uses it for
// decimal digits and rejects any value at or above the base.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    std::vector<SyliaToken> run() {
        std::vector<SyliaToken> tokens;
        while (skipBlanksAndComments()) {
            tokens.push_back(next());
        }
        tokens.push_back(SyliaToken{Kind::End, line_, {}, 0});
        return tokens;
    }

private:
    // Returns true with pos_ on the first character of a token, and false at the end of the text.
    // A single '/' is left for next(), which rejects it.
    bool skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else {
                return true;
            }
        }
        return false;
    }

    SyliaToken next() {
        const char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            return identifier();
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            return integer();
        }
        if (c == '"') {
            return string();
        }
        ++pos_;
        switch (c) {
        case '.':
            return token(Kind::Dot);
        case ',':
            return token(Kind::Comma);
        case ';':
            return token(Kind::Semicolon);
        case '-':
            return token(Kind::Minus);
        case '(':
            return token(Kind::LeftParen);
        case ')':
            return token(Kind::RightParen);
        case '[':
            return token(Kind::LeftBracket);
        case ']':
            return token(Kind::RightBracket);
        default:
            fail(line_, std::string("unexpected character '") + c + "'");
        }
    }

    SyliaToken token(Kind kind) const { return SyliaToken{kind, line_, {}, 0}; }

    SyliaToken identifier() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
        }
        SyliaToken t = token(Kind::Identifier);
        t.text = std::string(text_.substr(start, pos_ - start));
        return t;
    }

    // Digits are read for as long as the character is alphanumeric, so "12ab" or "0x1g" fail as
    // malformed instead of splitting into two tokens. "0x" with no digit after it also fails,
    // because no digit was read.
    SyliaToken integer() {
        int base = 10;
        if (text_[pos_] == '0' && pos_ + 1 < text_.size() &&
            (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        const std::size_t start = pos_;
        std::uint64_t value = 0;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) {
            const int digit = hexDigit(text_[pos_]);
            if (digit < 0 || digit >= base) {
                fail(line_, "malformed number");
            }
            value = value * base + digit;
            if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
                fail(line_, "number out of range");
            }
            ++pos_;
        }
        if (pos_ == start) {
            fail(line_, "malformed number");
        }
        SyliaToken t = token(Kind::Integer);
        t.value = std::int64_t(value);
        return t;
    }

    // Starts at the opening quote. A newline or the end of the text before the closing quote is an
    // error, so a string stays on one line and line_ needs no update here.
    SyliaToken string() {
        SyliaToken t = token(Kind::String);
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                fail(line_, "string without its closing quote");
            }
            const char c = text_[pos_++];
            if (c == '"') {
                return t;
            }
            if (c != '\\') {
                t.text += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                fail(line_, "string without its closing quote");
            }
            const char e = text_[pos_++];
            switch (e) {
            case '\\':
            case '"':
                t.text += e;
                break;
            case 'n':
                t.text += '\n';
                break;
            case 'r':
                t.text += '\r';
                break;
            case 't':
                t.text += '\t';
                break;
            // Exactly two hexadecimal digits make one byte: for example, \x7e gives 7*16+14 = 126.
            // A third digit that follows stays an ordinary character.
            case 'x': {
                const int high = pos_ < text_.size() ? hexDigit(text_[pos_]) : -1;
                const int low = pos_ + 1 < text_.size() ? hexDigit(text_[pos_ + 1]) : -1;
                if (high < 0 || low < 0) {
                    fail(line_, "\\x needs two hexadecimal digits");
                }
                t.text += char(high * 16 + low);
                pos_ += 2;
                break;
            }
            default:
                fail(line_, std::string("unknown escape \\") + e + " in a string");
            }
        }
    }

    // Viewed, not copied, so the text must outlive the Tokenizer; tokens copy what they keep into
    // their own strings.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<SyliaToken> tokenizeSylia(std::string_view text) {
    return Tokenizer(text).run();
}

} // namespace ombrel::vdub
