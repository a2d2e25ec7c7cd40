#pragma once

#include "avs/clip/Clip.h"
#include "avs/script/Function.h"
#include "avs/script/ScriptError.h"

#include <string>

namespace ombrel::avs {

// A size or offset argument as an int; anything beyond the largest picture side either way is
// refused before any arithmetic can overflow.
inline int sizeArgument(const Arguments& arguments, std::size_t index, int fallback = 0) {
    const std::int64_t value = arguments.integer(index, fallback);
    if (value < -kMaxFrameSide || value > kMaxFrameSide) {
        throw ScriptError(arguments.functionName() + ": " + std::to_string(value) +
                          " is beyond any picture size (at most " + std::to_string(kMaxFrameSide) +
                          ")");
    }
    return static_cast<int>(value);
}

inline void requireSize(const std::string& function, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        throw ScriptError(function + ": the picture would be " + std::to_string(width) + "x" +
                          std::to_string(height) + ", which is not a picture size");
    }
}

} // namespace ombrel::avs
