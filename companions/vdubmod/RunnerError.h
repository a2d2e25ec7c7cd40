#pragma once

#include <stdexcept>
#include <string>

namespace ombrel::vdub {

// A failure that ends the job list: its text is what the error window shows.
class RunnerError : public std::runtime_error {
public:
    explicit RunnerError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace ombrel::vdub
