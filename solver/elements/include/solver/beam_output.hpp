#pragma once
// The beam block of the stress output: section forces at the print points ("..\BEAMSF.DAT"), the
// results for the plotting program ("..\T6.DAT"), the main-body fibre stresses ("..\BEAMSS.DAT")
// and the reinforcing-bar stresses ("..\RBARSS.DAT") of one beam; and its history block.

#include "solver/solver.hpp"

namespace kolv {

// The block of one beam (the record in the beam buffer of ELREC, the state in the call), as the
// stress output hands it over; a dummy or an inactive beam gets the block of an inactive one.
void beam_block(Solver& s, const StressBlockCall& call);

// The beam block of the history output ("..\THSTR.DAT"): at the first print point, thrust, shear,
// moment and the strain and stress of the top fibre; the strains and stresses of bar layers 2 and 1
// and of the bottom fibre; three empty lines. An inactive beam gives zeros.
void beam_history(Solver& s, const StressBlockCall& call);

}  // namespace kolv
