#pragma once

#include "avs/api/FrameServer.h"

#include <optional>
#include <string_view>

namespace ombrel::avs {

// Frame rates travel through scripts as numbers ("fps=23.976", "frate = Framerate()") but
// must come out exact: a decimal literal keeps the fraction it spells, and a rate read from a
// clip keeps the clip's own fraction.

// n/d in lowest terms with a positive denominator; nothing when d is 0.
std::optional<Rational> reduced(std::int64_t num, std::int64_t den);

// "23.976" -> 2997/125, "25" -> 25/1, "25.00000" -> 25/1; nothing for text that is not a plain
// decimal number or has more digits than 64 bits hold.
std::optional<Rational> rationalFromDecimal(std::string_view text);

// The closest fraction with a denominator up to `maxDenominator` (continued fractions).
Rational rationalFromDouble(double value, std::int64_t maxDenominator = 1001000);

double toDouble(Rational value);

} // namespace ombrel::avs
