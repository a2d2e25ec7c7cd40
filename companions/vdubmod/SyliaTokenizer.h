#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::vdub {

struct SyliaToken {
    enum class Kind {
        Identifier,
        Integer,
        String,
        Dot,
        Comma,
        Semicolon,
        Minus,
        LeftParen,
        RightParen,
        LeftBracket,
        RightBracket,
        End,
    };
    Kind kind = Kind::End;
    int line = 0;
    std::string text;       // Identifier: the name; String: the bytes after the escapes
    std::int64_t value = 0; // Integer
};

// Splits a job list into tokens. "//" starts a comment that runs to the end of the line.
// Integers are decimal or "0x" hexadecimal. Strings are in double quotes, on one line, with the
// escapes \\ \" \n \r \t and \xNN (two hexadecimal digits, one byte); other bytes are taken as
// they stand, so UTF-8 text passes through. Throws RunnerError naming the line on anything else.
std::vector<SyliaToken> tokenizeSylia(std::string_view text);

} // namespace ombrel::vdub
