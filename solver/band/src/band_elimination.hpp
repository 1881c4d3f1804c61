#pragma once
// The band elimination, blocked for speed and run on several threads (band_elimination.cpp).

#include <cstring>

#include "solver/band_solver.hpp"

namespace kolv::band_elimination {

// Where the band rows live while they are eliminated: table[r - origin] is row r (MBAND entries,
// entry (r, 1) first). The elimination calls hold before each panel of pivot rows and release at
// the end, always from one thread at a time, while other threads may still be updating rows that
// were held before: table and origin are set before the elimination starts, and a held row keeps
// its place and its table entry until it is let go.
class RowWindow {
 public:
  virtual ~RowWindow() = default;
  // Rows [first, end) must be held from now on; rows before first are final and may be let go.
  virtual void hold(int first, int end) = 0;
  // Every row is final.
  virtual void release() = 0;

  double* const* table = nullptr;
  int origin = 0;
};

// Pivot rows taken together in one panel for a band of half-band width mband; a window holds at
// most panel_rows(mband) + mband - 1 rows at once, also while the rows below one panel are updated
// and the next panel is opened.
int panel_rows(int mband);

// Factorises the band of neq rows with mband entries each in place, exactly as the row-by-row
// elimination of TRIA does per entry; lastnz receives neq values. The same bits for every vector
// unit and thread count. When load is given (neq values), each panel's pivot rows also reduce it as
// soon as they are final, by reduce_row in ascending rows: the forward half of BACKS done while the
// rows are at hand. When pivots is given (neq values), it receives the pivot of each row, taken
// when the row becomes the pivot row.
void factorise(RowWindow& rows, int neq, int mband, int* lastnz, VectorUnit unit, int threads,
               double* load = nullptr, double* pivots = nullptr);
// The same for a band held row by row in one array.
void factorise(double* band, int neq, int mband, int* lastnz, VectorUnit unit, int threads,
               double* load = nullptr);

// The reduction of the load r (r[0] the equation of the row) by one factorised row with last
// nonzero multiplier offset last: the pivot divides r[0], the multipliers carry r[0] before that
// to the equations below.
inline void reduce_row(const double* __restrict row, int last, double* __restrict r) {
  typedef double Pair __attribute__((vector_size(16)));
  const double t = r[0];
  if (row[0] != 0.0) r[0] /= row[0];
  const Pair tt = {t, t};
  int l = 1;
  for (; l + 1 <= last; l += 2) {
    Pair a, c;
    std::memcpy(&a, r + l, sizeof(Pair));
    std::memcpy(&c, row + l, sizeof(Pair));
    const Pair product = c * tt;
    a -= product;
    std::memcpy(r + l, &a, sizeof(Pair));
  }
  for (; l <= last; ++l) r[l] -= row[l] * t;
}

// Asks for entries 1..last of a row to come into the cache.
inline void prefetch_row(const double* row, int last) {
  for (int l = 0; l <= last; l += 8) __builtin_prefetch(row + l + 1);
}

// The back substitution of one factorised row: its reduced load r[0] less its multipliers times the
// solution below, in ascending offsets.
inline double substitute_row(const double* __restrict row, int last, const double* __restrict r) {
  double value = r[0];
  for (int l = 1; l <= last; ++l) value -= row[l] * r[l];
  return value;
}

}  // namespace kolv::band_elimination
