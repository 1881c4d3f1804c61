#pragma once
// MODLT and MODLT_SLIP: a truss's state follows the truss laws for its strain and slip increments.

#include "solver/element_records.hpp"
#include "solver/truss_laws.hpp"
#include "solver/truss_state.hpp"

namespace kolv {

// The axial law of the truss record r on its state t for the strain increment DEPS; returns the
// tangent modulus in ET. HVALO1 is the truss's first history value at the previous step; the
// buckling length is XL0 when NLOPT <= 1 and TLEN otherwise.
void MODLT(const TrussRecord& r, TSTATE& t, float HVALO1, int NLOPT, double DEPS, double& ET);

// The bond-slip law for the slip increment DS (TSLIP already includes it): bond stress TBOND, plastic
// slip TSLIPP and tangent TKSLIP. A bond stiffness below 1e-20 is raised to it in r.
void MODLT_SLIP(TrussRecord& r, TSTATE& t, double DS);

}  // namespace kolv
