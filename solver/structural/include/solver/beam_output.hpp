#pragma once
// The beam block of the stress output: section forces at the print points ("..\BEAMSF.DAT"), the
// results for the plotting program ("..\T6.DAT"), the main-body fibre stresses ("..\BEAMSS.DAT")
// and the reinforcing-bar stresses ("..\RBARSS.DAT") of one beam.

#include "solver/solver.hpp"

namespace kolv {

// The block of one beam (the record in the beam buffer of ELREC, the state in the call), as the
// stress output hands it over; a dummy or an inactive beam gets the block of an inactive one.
void beam_block(Solver& s, const StressBlockCall& call);

}  // namespace kolv
