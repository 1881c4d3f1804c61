#pragma once
// The truss block of the stress output of a print step: "..\TRUSS.DAT" (stress and strain, tension
// positive) and "..\T66.DAT" (ends, force, stress and strain for the plotting program). The
// headings of a print step belong to the frame of the stress output.

#include <span>

#include "kolv/text_writer.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

struct Solver;

// The block writer of the frame: the truss in the truss buffer of ELREC with its state record.
void truss_block(Solver& s, const StressBlockCall& call);

// The block of truss element l (its position in the element list) with its record and its state;
// an inactive truss prints zeros for force, stress and strain. A dummy's nodes carry no meaning:
// ends outside the coordinates print at 0.
void write_truss_block(TextWriter& truss_file, TextWriter& plot_file, int l, bool inactive, const TrussRecord& r,
                       const TSTATE& t, std::span<const float> X, std::span<const float> Y);

}  // namespace kolv
