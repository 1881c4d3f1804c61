#pragma once
// The band with its rows on "STIFF.TMP" (out_of_core_band.cpp): the elimination on a window of the
// rows a panel reaches, the solution and the whole-band passes, reading and writing runs of records.

#include "solver/band_solver.hpp"

namespace kolv::out_of_core_band {

void factorise(BandSystem& band);
void reduce_and_substitute(BandSystem& band);
// Writes NEQ zero records.
void clear(BandSystem& band);
// Diagonals not above small become 1.0, with a zero load; the equations are listed in the band.
void replace_small_diagonals(BandSystem& band, double small);

}  // namespace kolv::out_of_core_band
