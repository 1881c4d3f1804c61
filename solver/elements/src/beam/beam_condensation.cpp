// The release permutations of the beam freedoms, the transformation of the nine-freedom beam, and
// the static condensation of released and internal freedoms.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "solver/array_utilities.hpp"
#include "solver/beam_kernel.hpp"

namespace kolv {

namespace {

constexpr std::array<int, 9> identity = {1, 2, 3, 4, 5, 6, 7, 8, 9};
// End I released: its rotation moves to position 6. Both ends released: the two rotations move to
// positions 5 and 6.
constexpr std::array<int, 9> end_I_forward = {1, 2, 6, 3, 4, 5, 7, 8, 9};
constexpr std::array<int, 9> end_I_inverse = {1, 2, 4, 5, 6, 3, 7, 8, 9};
constexpr std::array<int, 9> both_forward = {1, 2, 5, 3, 4, 6, 7, 8, 9};
constexpr std::array<int, 9> both_inverse = {1, 2, 4, 5, 3, 6, 7, 8, 9};

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }

constexpr double zero_pivot_of_row = 1e-12;
constexpr double cancelled_pivot = 1e-6;

// Clears row and column n (entries with the end freedoms 1 to 6) and the force of freedom n.
void clear_released(Matrix9& K, Vec9& F, int n) {
  for (int j = 1; j <= 6; ++j) {
    K(n, j) = 0.0;
    K(j, n) = 0.0;
  }
  F[at(n)] = 0.0;
}

}  // namespace

bool usable_pivot(double pivot, double row_largest, double diagonal) {
  const float single_pivot = to_single(pivot);
  if (!std::isfinite(single_pivot) || single_pivot == 0.0F) return false;
  const double size = std::fabs(pivot);
  // Zero against its row, or cancelled by the elimination down to the rounding of the
  // single-precision factors.
  return size > zero_pivot_of_row * row_largest && size > cancelled_pivot * std::fabs(diagonal);
}

int condensed_from(int ITYPB) {
  if (std::abs(ITYPB) == 1) return 6;
  if (ITYPB == 2) return 5;
  return 7;
}

const std::array<int, 9>& release_forward(int ITYPB) {
  if (ITYPB == 1) return end_I_forward;
  if (ITYPB == 2) return both_forward;
  return identity;
}

const std::array<int, 9>& release_inverse(int ITYPB) {
  if (ITYPB == 1) return end_I_inverse;
  if (ITYPB == 2) return both_inverse;
  return identity;
}

void TRNSF(Matrix9& K, Vec9& F, int NDOF, int MODE) {
  if (MODE == 1 || MODE == 2) {
    // K := T' K T with q3 = p3 + p8 and q6 = p6 + p9: columns first, then rows.
    for (int a = 1; a <= NDOF; ++a) {
      K(a, 8) += K(a, 3);
      K(a, 9) += K(a, 6);
    }
    for (int b = 1; b <= NDOF; ++b) {
      K(8, b) += K(3, b);
      K(9, b) += K(6, b);
    }
  }
  if (MODE == 1 || MODE == 3) {
    F[7] += F[2];
    F[8] += F[5];
  }
}

void TRNHG(int MODE, int NDOF, int ITYPB, Matrix9& K, Matrix9& KS, Vec9& F, Vec9& FS) {
  const std::array<int, 9>& P = release_forward(ITYPB);
  if (MODE == 1) {
    for (int i = 1; i <= NDOF; ++i) {
      FS[at(P[at(i)])] = F[at(i)];
      for (int j = 1; j <= NDOF; ++j) KS(P[at(i)], P[at(j)]) = K(i, j);
    }
    return;
  }
  for (int i = 1; i <= NDOF; ++i) {
    F[at(i)] = FS[at(P[at(i)])];
    for (int j = 1; j <= NDOF; ++j) K(i, j) = KS(P[at(i)], P[at(j)]);
  }
  if (ITYPB == 1) clear_released(K, F, 3);
  if (ITYPB == 2) {
    clear_released(K, F, 3);
    clear_released(K, F, 6);
  }
  if (ITYPB == -1) clear_released(K, F, 6);
}

int STATC(Matrix9& KS, Vec9& FS, int IDC, int NDOF, int KFORM) {
  Vec9 diagonal{};
  for (int n = IDC; n <= NDOF; ++n) diagonal[at(n)] = KS(n, n);
  for (int n = NDOF; n >= IDC; --n) {
    double largest = 0.0;
    for (int k = 1; k <= n; ++k) largest = std::max(largest, std::fabs(KS(n, k)));
    const double pivot = KS(n, n);
    if (!usable_pivot(pivot, largest, diagonal[at(n)])) return n;
    const float single_pivot = to_single(pivot);
    const float inverse = 1.0F / single_pivot;
    for (int j = 1; j < n; ++j) {
      const float f = to_single(KS(n, j)) * inverse;
      FS[at(j)] -= FS[at(n)] * static_cast<double>(f);
      if (KFORM == 0) {
        for (int k = 1; k < n; ++k) KS(j, k) -= KS(n, k) * static_cast<double>(f);
      }
    }
  }
  return 0;
}

void beam_pivot_stop(Solver& s, int NEL, int d) {
  static const Format head("('0*** Error',' Zero or undefined pivot in beam element (',I5,')')");
  static const Format where("(' at its degree of freedom ',I1)");
  std::vector<std::string> records = format_records(head, std::initializer_list<FormatItem>{NEL});
  const std::vector<std::string> freedom = format_records(where, std::initializer_list<FormatItem>{d});
  records.insert(records.end(), freedom.begin(), freedom.end());
  error_stop(s, records);
}

}  // namespace kolv
