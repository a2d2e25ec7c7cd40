#pragma once

// The runner's progress line, "progress <frames done> <frames total>": the runner writes it on
// its standard output while it works and the pipeline reads it, so both take its form from here.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel {

struct ProgressLine {
    long long done = 0;
    long long total = 0;
    bool operator==(const ProgressLine&) const = default;
};

// "progress <done> <total>" without a line end.
inline std::string formatProgressLine(long long done, long long total) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "progress %lld %lld", done, total);
    return std::string(text, length > 0 ? std::size_t(length) : 0);
}

// The numbers of a progress line; trailing blanks (a CR of a CR LF too) are allowed, anything
// else is not a progress line.
inline std::optional<ProgressLine> parseProgressLine(std::string_view line) {
    constexpr std::string_view prefix = "progress ";
    if (line.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    line.remove_prefix(prefix.size());
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' ||
                             line.back() == '\n' || line.back() == '\v' || line.back() == '\f')) {
        line.remove_suffix(1);
    }
    const auto number = [&line](long long& value) {
        if (line.empty() || line.front() < '0' || line.front() > '9') {
            return false;
        }
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc()) {
            return false;
        }
        line.remove_prefix(std::size_t(end - line.data()));
        return true;
    };
    ProgressLine progress;
    if (!number(progress.done) || line.empty() || line.front() != ' ') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    if (!number(progress.total) || !line.empty()) {
        return std::nullopt;
    }
    return progress;
}

} // namespace ombrel
