#pragma once

#include <stdexcept>
#include <string>

namespace ombrel::avs {

// A problem with the script that stops it from opening. Thrown without a place by the functions
// and with one by the tokenizer and parser; the interpreter adds the line of the call it was
// running, and the runner the script's name (ScriptRunner.h).
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message, int line = 0, int column = 0)
        : std::runtime_error(message), line_(line), column_(column) {}

    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

} // namespace ombrel::avs
