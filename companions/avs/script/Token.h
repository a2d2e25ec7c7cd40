#pragma once

#include <cstdint>
#include <string>

namespace ombrel::avs {

enum class TokenKind { Identifier, Integer, Float, String, Symbol, Newline, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // The identifier or symbol as written, the string's content, or the number's digits.
    std::string text;
    std::int64_t integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
};

} // namespace ombrel::avs
