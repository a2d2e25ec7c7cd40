/*
 * Converts decimal text and doubles into exact fractions for frame rates, and fractions back into
 * doubles. rationalFromDecimal builds the digits into a numerator over a power of ten and passes
 * the pair to reduced, which makes the denominator positive and divides out the gcd.
 * rationalFromDouble walks the continued-fraction convergents until the next denominator would
 * pass the cap.
 */
#include "avs/script/ExactNumber.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace ombrel::avs {

std::optional<Rational> reduced(std::int64_t num, std::int64_t den) {
    // The minimum int64 is refused because flipping its sign below would have no int64 result.
    if (den == 0 || num == std::numeric_limits<std::int64_t>::min() ||
        den == std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // The denominator is positive here, so the gcd is too; gcd(0, d) is d, which turns 0/5 into
    // 0/1.
    const std::int64_t divisor = std::gcd(num, den);
    return Rational{num / divisor, den / divisor};
}

std::optional<Rational> rationalFromDecimal(std::string_view text) {
    std::int64_t num = 0;
    std::int64_t den = 1;
    bool point = false;
    bool digits = false;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // A second point, any other character, or a numerator or denominator already above a tenth
        // of the int64 maximum rejects the whole text.
        if (c < '0' || c > '9' || num > limit || (point && den > limit)) {
            return std::nullopt;
        }
        digits = true;
        num = num * 10 + (c - '0');
        if (point) {
            den *= 10;
        }
    }
    // Empty text or a lone "." has no digits and gives nothing.
    if (!digits) {
        return std::nullopt;
    }
    // For example, "23.976" reaches here as 23976/1000; dividing both by the gcd 8 gives 2997/125.
    return reduced(num, den);
}

Rational rationalFromDouble(double value, std::int64_t maxDenominator) {
    // Non-finite or very large magnitudes give 0/1 rather than overflowing the cast to int64.
    if (!std::isfinite(value) || std::fabs(value) > 1e15) {
        return {0, 1};
    }
    const bool negative = value < 0;
    double rest = std::fabs(value);
    // Convergents h/k of the continued fraction of the value.
    std::int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    // Trace for 2.5: a=2 gives 2/1 and leaves fraction 0.5, so rest becomes 2. Then a=2 gives 5/2
    // with fraction 0, and the loop stops.
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(rest);
        const auto a = static_cast<std::int64_t>(whole);
        const std::int64_t h2 = a * h1 + h0;
        const std::int64_t k2 = a * k1 + k0;
        if (k2 > maxDenominator) {
            break;
        }
        h0 = h1;
        h1 = h2;
        k0 = k1;
        k1 = k2;
        const double fraction = rest - whole;
        if (fraction < 1e-12) {
            break;
        }
        rest = 1.0 / fraction;
    }
    // k1 stays 0 only when the very first convergent, whose denominator is 1, already exceeds
    // maxDenominator.
    if (k1 == 0) {
        return {0, 1};
    }
    return {negative ? -h1 : h1, k1};
}

double toDouble(Rational value) {
    return value.den == 0 ? 0.0 : static_cast<double>(value.num) / static_cast<double>(value.den);
}

} // namespace ombrel::avs
