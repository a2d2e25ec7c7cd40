#pragma once

#include <stdexcept>
#include <string>

namespace ombrel::azid {

class AzidError : public std::runtime_error {
public:
    explicit AzidError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace ombrel::azid
