#pragma once
// Rounding a double to a given number of significant decimal digits with 64-bit integer arithmetic:
// the same digits as the correctly rounded conversion of the library (ties to even), at a fraction
// of its cost. The real edit descriptors use it for the common case and fall back to the library
// conversion where it declines.

#include <cstdint>

namespace kolv {

struct SignificantDigits {
  std::uint64_t significand = 0;  // digits of them: 10^(digits-1) <= significand < 10^digits, or 0
  int exponent = 0;               // value = significand × 10^(exponent - digits + 1); 0 for zero
};

// Rounds magnitude (zero or positive) to `digits` significant digits (1 to 18). False, leaving
// `out` unspecified, when the value lies outside what the integer arithmetic covers exactly (very
// large or very small values, subnormals, NaN and the infinities) or `digits` is out of range.
bool round_to_significant_digits(double magnitude, int digits, SignificantDigits& out);

}  // namespace kolv
