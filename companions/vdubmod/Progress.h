#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace ombrel::vdub {

// The progress lines (progress/ProgressLine.h) a caller reads from standard output while a file is
// written, at the start, about every half second and at the end,
// each flushed at once (a pipe is block-buffered otherwise).
class Progress {
public:
    explicit Progress(std::FILE* out = stdout) : out_(out) {}

    void begin(std::int64_t total);
    void update(std::int64_t done);
    void end();

private:
    void print(std::int64_t done);

    std::FILE* out_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::chrono::steady_clock::time_point last_;
};

} // namespace ombrel::vdub
