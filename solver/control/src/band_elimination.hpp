#pragma once
// The in-memory band elimination, blocked for speed (band_elimination.cpp).

#include "solver/band_solver.hpp"

namespace kolv::band_elimination {

// Factorises the band of neq rows held row by row with mband entries each, in place, exactly as the
// row-by-row elimination of TRIA does per entry; lastnz receives neq values.
void factorise(double* band, int neq, int mband, int* lastnz, VectorUnit unit);

}  // namespace kolv::band_elimination
