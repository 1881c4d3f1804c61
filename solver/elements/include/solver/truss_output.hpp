#pragma once
// The truss block of the stress output of a print step: "..\TRUSS.DAT" (stress and strain, tension
// positive) and "..\T66.DAT" (ends, force, stress and strain for the plotting program), and its
// block of the history output. The headings of a print step belong to the frame of the stress
// output.

#include <span>

#include "kolv/text_writer.hpp"
#include "solver/element_packages.hpp"
#include "solver/element_records.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

struct Solver;

// The printed values of a truss, tension positive: axial force -A TSIG, stress -TSIG and strain
// -TEPS; zeros for an inactive truss.
struct TrussPrintValues {
  float force = 0.0F;
  float stress = 0.0F;
  float strain = 0.0F;
};
TrussPrintValues truss_result(bool inactive, const TrussRecord& r, const TSTATE& t);

// The truss history block of "..\THSTR.DAT": force, stress and strain "(20X,6E11.4)", a blank
// record of one character and three empty lines.
void truss_history(Solver& s, const StressBlockCall& call);

// The block writer of the frame: the truss in the truss buffer of ELREC with its state record.
void truss_block(Solver& s, const StressBlockCall& call);

// The block of truss element l (its position in the element list) with its record and its state;
// an inactive truss prints zeros for force, stress and strain. A dummy's nodes carry no meaning:
// ends outside the coordinates print at 0.
void write_truss_block(TextWriter& truss_file, TextWriter& plot_file, int l, bool inactive, const TrussRecord& r,
                       const TSTATE& t, std::span<const float> X, std::span<const float> Y);

}  // namespace kolv
