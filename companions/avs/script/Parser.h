#pragma once

#include "avs/script/Ast.h"

#include <string_view>

namespace ombrel::avs {

// Builds the statements of a script:
//
//   script     := { [statement] NEWLINE }
//   statement  := "return" expression | NAME "=" expression | expression
//   expression := term { ("+" | "-") term }
//   term       := unary { ("*" | "/" | "%") unary }
//   unary      := ("-" | "+" | "!") unary | postfix
//   postfix    := primary { "." NAME [ "(" arguments ")" ] }
//   primary    := NUMBER | STRING | "true" | "false" | "yes" | "no"
//               | NAME [ "(" arguments ")" ] | "(" expression ")"
//   arguments  := [ argument { "," argument } ]
//   argument   := NAME "=" expression | expression
//
// Throws ScriptError with the line and column of the first thing it cannot read.
Program parseScript(std::string_view source);

} // namespace ombrel::avs
