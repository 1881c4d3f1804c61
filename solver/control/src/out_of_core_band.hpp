#pragma once
// The elimination and the solution with the band rows on "STIFF.TMP" (out_of_core_band.cpp): at most
// two rows in memory, the row buffers of the band system.

#include "solver/band_solver.hpp"

namespace kolv::out_of_core_band {

void factorise(BandSystem& band);
void reduce_and_substitute(BandSystem& band);

}  // namespace kolv::out_of_core_band
