#pragma once

#include <cstdint>
#include <optional>

namespace ombrel {

// Every rounding of a real number to an integer in the program: to the nearest integer, a half
// going to the even neighbour (2.5 gives 2, 3.5 gives 4). Returns nothing for a value that is not
// a finite number or does not fit in 64 bits, so callers can treat it as the arithmetic failure it
// is.
std::optional<std::int64_t> roundHalfEven(double value);

// For values known to be finite and in range.
std::int64_t Round(double value);

} // namespace ombrel
