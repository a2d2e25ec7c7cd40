#include "media/FrameTiming.h"

#include <algorithm>
#include <cmath>

namespace ombrel::media {

namespace {

// How many frames a decoder may hold back before showing them, at most: when the container
// gives no decode times, this many of the latest times may still have earlier frames to come.
constexpr std::size_t reorderDepth = 16;
constexpr double toleranceSeconds = 0.002;
constexpr int strayGapsForVariable = 2;

} // namespace

bool frameRateVaries(const FrameTimes& times) {
    if (times.timeBaseNum <= 0 || times.timeBaseDen <= 0) {
        return false;
    }
    std::vector<std::int64_t> shown = times.presentation;
    std::sort(shown.begin(), shown.end());
    // A frame shown before the last one decoded has been read already; later ones may not have
    // been, and the gap before them would be a hole in what was read, not in the video.
    if (times.lastDecode) {
        shown.erase(std::upper_bound(shown.begin(), shown.end(), *times.lastDecode), shown.end());
    } else {
        shown.resize(shown.size() > reorderDepth ? shown.size() - reorderDepth : 0);
    }
    if (shown.size() < 3) {
        return false;
    }
    // In doubles: a damaged file's timestamps may lie further apart than 64 bits can hold.
    std::vector<double> gaps;
    gaps.reserve(shown.size() - 1);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        gaps.push_back(double(shown[i]) - double(shown[i - 1]));
    }
    std::vector<double> ordered = gaps;
    std::nth_element(ordered.begin(), ordered.begin() + std::ptrdiff_t(ordered.size() / 2),
                     ordered.end());
    const double usual = ordered[ordered.size() / 2];
    const double ticksPerSecond = double(times.timeBaseDen) / times.timeBaseNum;
    const double tolerance = std::max(1.0, toleranceSeconds * ticksPerSecond);
    const auto stray = std::count_if(gaps.begin(), gaps.end(),
                                     [&](double gap) { return std::abs(gap - usual) > tolerance; });
    return stray >= strayGapsForVariable;
}

} // namespace ombrel::media
