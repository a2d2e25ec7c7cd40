#include "vdubmod/Progress.h"

#include <algorithm>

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
    done_ = std::clamp<std::int64_t>(done, 0, total_);
    if (std::chrono::steady_clock::now() - last_ >= kInterval) {
        print(done_);
    }
}

void Progress::end() {
    print(total_);
}

void Progress::print(std::int64_t done) {
    std::fprintf(out_, "progress %lld %lld\n", static_cast<long long>(done),
                 static_cast<long long>(total_));
    std::fflush(out_);
    last_ = std::chrono::steady_clock::now();
}

} // namespace ombrel::vdub
