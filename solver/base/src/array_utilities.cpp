/*
 * Clears, copies and prints the leading entries of arrays passed as spans, and centres a title in
 * a fixed field. The array routines take their ranges from one helper, which makes a count of zero
 * or less an empty range and throws when the count exceeds the array, so a bad count fails before
 * anything is written. Copies from double to float share one rounding function that also covers
 * values beyond the float range. The print routines number entries from 1.
 */
#include "solver/array_utilities.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kolv/format.hpp"

namespace kolv {

namespace {

template <class T>
std::span<T> first(std::span<T> A, std::int64_t count, const char* routine) {
  // Must come before the cast below, which would turn a negative count into a huge unsigned one.
  if (count <= 0) return {};
  const auto n = static_cast<std::size_t>(count);
  if (n > A.size()) throw std::out_of_range(std::string(routine) + ": count beyond the array");
  return A.first(n);
}

void round_copy(std::span<float> A, std::span<const double> B, int N, const char* routine) {
  const auto a = first(A, N, routine);
  const auto b = first(B, N, routine);
  std::transform(b.begin(), b.end(), a.begin(), to_single);
}

}  // namespace

// Round to nearest, ties to even: from FLT_MAX plus half its last place on, a value rounds to an
// infinity. The conversion itself is left undefined there by the language, so it is done by hand.
float to_single(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  // FLT_MAX is 2^128 - 2^104, so the threshold is 2^128 - 2^103, exact in double. A value right on
  // it is a tie that goes to infinity, hence the >= below.
  constexpr double overflow_from = largest + 0x1p103;
  const double magnitude = std::fabs(v);
  // Infinities and NaN skip this branch and convert directly.
  if (std::isfinite(v) && magnitude > largest) {
    const float result = magnitude >= overflow_from ? std::numeric_limits<float>::infinity()
                                                    : std::numeric_limits<float>::max();
    return std::signbit(v) ? -result : result;
  }
  return static_cast<float>(v);
}

void IZERO(std::span<std::int32_t> A, int N) {
  const auto a = first(A, N, "IZERO");
  std::fill(a.begin(), a.end(), 0);
}

void SZERO(std::span<float> A, int N) {
  const auto a = first(A, N, "SZERO");
  std::fill(a.begin(), a.end(), 0.0F);
}

void DZERO(std::span<double> A, int N) {
  const auto a = first(A, N, "DZERO");
  std::fill(a.begin(), a.end(), 0.0);
}

void BZERO(std::span<float> A, int M, int N) {
  // Both signs are tested, since two negative sizes would give a positive product: -2 by -3 would
  // clear 6 entries.
  if (M <= 0 || N <= 0) return;
  // The product is formed in 64 bits: 50000 by 50000 is 2.5e9, beyond a 32-bit int.
  const auto a = first(A, std::int64_t{M} * N, "BZERO");
  std::fill(a.begin(), a.end(), 0.0F);
}

void DBZERO(std::span<double> A, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const auto a = first(A, std::int64_t{M} * N, "DBZERO");
  std::fill(a.begin(), a.end(), 0.0);
}

void VCOPY(std::span<double> A, std::span<const double> B, int N) {
  const auto a = first(A, N, "VCOPY");
  const auto b = first(B, N, "VCOPY");
  std::copy(b.begin(), b.end(), a.begin());
}

void DBCOPY(std::span<double> A, std::span<const double> B, int N) { VCOPY(A, B, N); }

void VVCOPY(std::span<float> A, std::span<const double> B, int N) { round_copy(A, B, N, "VVCOPY"); }

void VTCOPY(std::span<float> A, std::span<const double> B, int N) { round_copy(A, B, N, "VTCOPY"); }

void IDATA(TextWriter& unit66, std::span<const std::int32_t> A, int N) {
  static const Format line("(' I = ',I5,' IDATA = ',I10)");
  const auto a = first(A, N, "IDATA");
  for (std::size_t i = 0; i < a.size(); ++i) {
    unit66.write(line, {static_cast<long long>(i + 1), a[i]});
  }
}

void RDATA(TextWriter& unit66, std::span<const float> A, int N) {
  const auto a = first(A, N, "RDATA");
  for (std::size_t i = 0; i < a.size(); ++i) {
    unit66.write_free({" I = ", static_cast<long long>(i + 1), " RDATA = ", a[i]});
  }
}

void WDATA(TextWriter& unit66, std::span<const double> A, int N) {
  const auto a = first(A, N, "WDATA");
  for (std::size_t i = 0; i < a.size(); ++i) {
    unit66.write_free({" I = ", static_cast<long long>(i + 1), " WDATA = ", a[i]});
  }
}

void CNTER(std::string& TEXT) {
  constexpr long columns = 49;
  // Shorter text is padded and longer text cut to 49 columns, so the indexes found below fit the
  // field.
  TEXT.resize(columns, ' ');
  const auto f = static_cast<long>(TEXT.find_first_not_of(' '));
  if (f == static_cast<long>(std::string::npos)) return;
  const auto l = static_cast<long>(TEXT.find_last_not_of(' '));
  // Positions from 1: the character at p moves to p + 25 - int((f - 1 + l)/2).
  long shift = 25 - ((f + 1) - 1 + (l + 1)) / 2;
  // Keeps the text inside the field. Text filling it has f 0 and l 48, so shift is 25 - 49/2 = 1
  // and is held to 0; "ABC" at indexes 0 to 2 gets 25 - 3/2 = 24 and moves freely.
  shift = std::clamp(shift, -f, columns - 1 - l);
  std::string centred(columns, ' ');
  std::copy(TEXT.begin() + f, TEXT.begin() + l + 1, centred.begin() + f + shift);
  TEXT = std::move(centred);
}

}  // namespace kolv
