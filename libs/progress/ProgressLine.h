#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel {

// The line the job-list runner writes to its standard output while it saves a file, and that the
// pipeline reads back to show how far a stage has come: "progress <frames done> <frames total>".
struct ProgressLine {
    long long done = 0;
    long long total = 0;
    bool operator==(const ProgressLine&) const = default;
};

inline std::string formatProgressLine(long long done, long long total) {
    return "progress " + std::to_string(done) + " " + std::to_string(total);
}

// Accepts "progress", one space, the frames done, one space and the frames total, both plain
// decimal digits, followed by nothing but white space (a line read with its "\r" or "\n" still
// on). A number too large to hold reads as 0.
inline std::optional<ProgressLine> parseProgressLine(std::string_view line) {
    constexpr std::string_view prefix = "progress ";
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    line.remove_prefix(prefix.size());
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto readNumber = [&](long long& value) {
        std::size_t length = 0;
        while (length < line.size() && isDigit(line[length])) {
            ++length;
        }
        if (length == 0) {
            return false;
        }
        const auto [end, error] = std::from_chars(line.data(), line.data() + length, value);
        if (error != std::errc() || end != line.data() + length) {
            value = 0;
        }
        line.remove_prefix(length);
        return true;
    };
    ProgressLine progress;
    if (!readNumber(progress.done) || !line.starts_with(' ')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    if (!readNumber(progress.total)) {
        return std::nullopt;
    }
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
            return std::nullopt;
        }
    }
    return progress;
}

} // namespace ombrel
