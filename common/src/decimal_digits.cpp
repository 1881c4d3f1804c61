// Exact rounding of a double to significant decimal digits in 64-bit integers.

#include "kolv/decimal_digits.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace kolv {

namespace {

constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> p{};
  std::uint64_t v = 1;
  for (std::uint64_t& e : p) {
    e = v;
    v *= 10;
  }
  return p;
}();

constexpr std::uint64_t all_bits = std::numeric_limits<std::uint64_t>::max();

// The quotient of m × 2^e / 10^s rounded to the nearest integer, ties to even. False when an
// intermediate does not fit in 64 bits.
bool rounded_quotient(std::uint64_t m, int e, int s, std::uint64_t& q) {
  std::uint64_t remainder = 0;
  std::uint64_t divisor = 1;  // remainder / divisor is the fraction dropped from q
  if (s <= 0) {
    if (-s >= static_cast<int>(powers_of_ten.size())) return false;
    const std::uint64_t scale = powers_of_ten[static_cast<std::size_t>(-s)];
    if (m > all_bits / scale) return false;
    const std::uint64_t n = m * scale;
    if (e >= 0) {
      if (e >= 64 || n > (all_bits >> e)) return false;
      q = n << e;
      return true;
    }
    if (-e >= 64) return false;
    divisor = std::uint64_t{1} << -e;
    q = n >> -e;
    remainder = n & (divisor - 1);
  } else {
    if (s >= static_cast<int>(powers_of_ten.size())) return false;
    std::uint64_t n = m;
    divisor = powers_of_ten[static_cast<std::size_t>(s)];
    if (e >= 0) {
      if (e >= 64 || n > (all_bits >> e)) return false;
      n <<= e;
    } else {
      if (-e >= 64 || divisor > (all_bits >> -e)) return false;
      divisor <<= -e;
    }
    q = n / divisor;
    remainder = n % divisor;
  }
  const std::uint64_t rest = divisor - remainder;  // compared instead of 2 × remainder, which may overflow
  if (remainder > rest || (remainder == rest && (q & 1U) != 0)) ++q;
  return true;
}

}  // namespace

bool round_to_significant_digits(double magnitude, int digits, SignificantDigits& out) {
  if (digits < 1 || digits > 18) return false;
  if (magnitude == 0.0) {
    out = SignificantDigits{};
    return true;
  }
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased >= 0x7ff) return false;  // subnormal, negative, NaN or infinite
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int e = biased - 1075;  // magnitude = m × 2^e
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  // 2^(b-1) <= magnitude < 2^b, so the decimal exponent is floor((b-1)·log10 2) or one more.
  const int b = e + static_cast<int>(std::bit_width(m));
  int exponent = ((b - 1) * 78913) >> 18;
  const std::uint64_t top = powers_of_ten[static_cast<std::size_t>(digits)];
  std::uint64_t q = 0;
  if (!rounded_quotient(m, e, exponent - (digits - 1), q)) return false;
  if (q >= top) {
    // Either the estimate was one low or the rounding carried into a new digit: the quotient by
    // the next power of ten decides, rounded from the value itself again.
    ++exponent;
    if (!rounded_quotient(m, e, exponent - (digits - 1), q)) return false;
    if (q >= top) {  // the rounding carried: 10^digits becomes 10^(digits-1) of the next decade
      q /= 10;
      ++exponent;
    }
  }
  if (q < top / 10) return false;  // not reached: the estimate is never above the decimal exponent
  out.significand = q;
  out.exponent = exponent;
  return true;
}

}  // namespace kolv
