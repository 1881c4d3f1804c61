#pragma once
// Clearing, copying and listing of the solver's arrays of 4-byte integers, single and double
// precision. Counts are those of the routines' callers: a count of 0 or less does nothing, and a
// count beyond an array's length is a fault of the caller (std::out_of_range).

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "kolv/text_writer.hpp"

namespace kolv {

void IZERO(std::span<std::int32_t> A, int N);
void SZERO(std::span<float> A, int N);
void DZERO(std::span<double> A, int N);
// All M x N entries of an M by N array (nothing when M or N is 0 or less).
void BZERO(std::span<float> A, int M, int N);
void DBZERO(std::span<double> A, int M, int N);

// One value rounded to single precision; a value beyond its range becomes an infinity.
float to_single(double v);

void VCOPY(std::span<double> A, std::span<const double> B, int N);
void DBCOPY(std::span<double> A, std::span<const double> B, int N);
// Rounds each value to single precision; a value beyond its range becomes an infinity.
void VVCOPY(std::span<float> A, std::span<const double> B, int N);
void VTCOPY(std::span<float> A, std::span<const double> B, int N);

// Copies N 4-byte words, whatever they hold (integers or reals).
template <class T, class U>
  requires(sizeof(T) == 4 && sizeof(U) == 4 && std::is_trivially_copyable_v<T> &&
           std::is_trivially_copyable_v<U>)
void BCOPY(std::span<T> A, std::span<const U> B, int N) {
  if (N <= 0) return;
  const auto n = static_cast<std::size_t>(N);
  if (n > A.size() || n > B.size()) throw std::out_of_range("BCOPY: count beyond the arrays");
  std::memmove(A.data(), B.data(), n * 4);
}

// Lists of an array on the dump file (unit 66), one line per entry.
void IDATA(TextWriter& unit66, std::span<const std::int32_t> A, int N);
void RDATA(TextWriter& unit66, std::span<const float> A, int N);
void WDATA(TextWriter& unit66, std::span<const double> A, int N);

// Centres a text of 49 columns: with f and l the columns of its first and last non-blank
// characters, the character in column p moves to column p + 25 - int((f-1+l)/2), blanks filling the
// rest. A stretch that would be pushed past column 49 (one that fills all 49 columns) stays put.
void CNTER(std::string& TEXT);

}  // namespace kolv
