#pragma once
// The band elimination, blocked for speed and run on several threads (band_elimination.cpp).

#include "solver/band_solver.hpp"

namespace kolv::band_elimination {

// Where the band rows live while they are eliminated: table[r - origin] is row r (MBAND entries,
// entry (r, 1) first). The elimination calls hold before each panel of pivot rows and release at
// the end, always from one thread at a time.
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
// most panel_rows(mband) + mband - 1 rows at once.
int panel_rows(int mband);

// Factorises the band of neq rows with mband entries each in place, exactly as the row-by-row
// elimination of TRIA does per entry; lastnz receives neq values. The same bits for every vector
// unit and thread count.
void factorise(RowWindow& rows, int neq, int mband, int* lastnz, VectorUnit unit, int threads);
// The same for a band held row by row in one array.
void factorise(double* band, int neq, int mband, int* lastnz, VectorUnit unit, int threads);

}  // namespace kolv::band_elimination
