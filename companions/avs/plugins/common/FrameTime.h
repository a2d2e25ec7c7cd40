#pragma once

#include <cmath>

namespace ombrel::avs::plugins {

// The time in milliseconds at which frame n of a clip of rate num/den shows.
inline long long frameMilliseconds(int frame, long long num, long long den) {
    if (num <= 0 || den <= 0) {
        return 0;
    }
    return std::llround(static_cast<double>(frame) * 1000.0 * static_cast<double>(den) /
                        static_cast<double>(num));
}

} // namespace ombrel::avs::plugins
