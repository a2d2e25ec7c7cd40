/*
 * Throttles progress output. begin() sets the total and prints the zero line. update() clamps the
 * count and prints only when at least 500 ms have passed since the last line. end() prints the
 * full total.
 */
#include "vdubmod/Progress.h"

#include "progress/ProgressLine.h"

#include <algorithm>
#include <string>

namespace ombrel::vdub {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(500);
}

void Progress::begin(std::int64_t total) {
    total_ = std::max<std::int64_t>(total, 0);
    done_ = 0;
    print(0);
}

void Progress::update(std::int64_t done) {
    // total_ is never negative after begin(), so the range is valid. Example: with total 100, 130
    // becomes 100 and -5 becomes 0.
    done_ = std::clamp<std::int64_t>(done, 0, total_);
    if (std::chrono::steady_clock::now() - last_ >= kInterval) {
        print(done_);
    }
}

void Progress::end() {
    print(total_);
}

void Progress::print(std::int64_t done) {
    const std::string line = formatProgressLine(done, total_) + '\n';
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    // Every print resets the timer, including those from begin() and end().
    last_ = std::chrono::steady_clock::now();
}

} // namespace ombrel::vdub
