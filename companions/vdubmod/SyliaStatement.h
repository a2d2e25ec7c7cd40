#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ombrel::vdub {

// An argument of a call: an integer or a string (the string's bytes after its escapes).
using SyliaArgument = std::variant<std::int64_t, std::string>;

// One statement of a job list: a call such as VirtualDub.stream[1].SetSource(0x73647561,1,1);
// `name` is the call's path with every index replaced by "[]"
// ("VirtualDub.stream[].SetSource"); `indices` holds the indices in the order they appear.
struct SyliaStatement {
    int line = 0;
    std::string name;
    std::vector<std::int64_t> indices;
    std::vector<SyliaArgument> arguments;
};

} // namespace ombrel::vdub
