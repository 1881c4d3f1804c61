#pragma once
// The band with its rows on "STIFF.TMP" (out_of_core_band.cpp): the elimination on a window of the
// rows a panel reaches, the solution and the whole-band passes, reading and writing runs of records.

#include "solver/band_solver.hpp"

namespace kolv::out_of_core_band {

// With reduce_load, RLOAD is also reduced as BACKS's forward half does. The pivot of each row goes
// to band.pivots as the elimination meets it.
void factorise(BandSystem& band, bool reduce_load);
// The forward reduction and the back substitution of BACKS.
void reduce(BandSystem& band);
void substitute(BandSystem& band);
// Writes NEQ zero records.
void clear(BandSystem& band);
// Diagonals not above small become 1.0, with a zero load; the equations are listed in the band.
// Each diagonal, as it now stands, goes to band.assembled_diagonal (NEQ values).
void replace_small_diagonals(BandSystem& band, double small);

}  // namespace kolv::out_of_core_band
