#pragma once

#include "avs/script/Token.h"

#include <string_view>
#include <vector>

namespace ombrel::avs {

// Splits a script into tokens. Statements end at a line break, except inside parentheses and
// where a backslash continues the line (at the end of a line or the start of the next).
// "#" starts a comment to the end of the line; "__END__" ends the script. Strings are written
// between double quotes, or between triple double quotes when they hold quotes or line breaks,
// and are taken as written: a backslash is an ordinary character, as in Windows paths.
// Numbers are decimal integers, decimal fractions ("23.976", ".5") or "$" and hexadecimal
// digits ("$FF8000"). Throws ScriptError with the line and column of the first bad character.
std::vector<Token> tokenize(std::string_view source);

} // namespace ombrel::avs
