#pragma once
// The finiteness check of a beam's or shell strip's state after its kernel: section forces, end
// forces, point stresses and strains of the main body and the bars, and the condensed freedoms.

#include "solver/beam_state.hpp"

namespace kolv {

struct Solver;

// Stops the run through the error stop, naming the beam element NEL, the part of its state and,
// for a section point or row, where it lies, when a value of the state is not finite (or a strain
// of the main body would not be as the plotting file prints it, in per cent). Returns otherwise.
void require_finite_beam_state(Solver& s, int NEL, const BSTATE& st);

}  // namespace kolv
