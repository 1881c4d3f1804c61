#pragma once
// The stress-point update of a section point (a fibre of a layered beam or shell strip, a bar under
// the plane-stress law) over one strain increment. The update integrates its plastic part in a fixed
// number of explicit steps, which follow the yield surface only while each step stays within a few
// yield strains; a stiff fibre of little strength (a liner of concrete modulus and low cohesion)
// takes strain increments of thousands of yield strains and would end far off its surface. The
// increment is therefore taken whole where the update ends on the surface, and otherwise in equal
// pieces, halved until every piece ends on it; once a piece leaves the stress as it was, the point
// flows steadily along the straight strain path and the rest of the increment adds to its strain
// only.

#include "solver/increment_subdivision.hpp"
#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// MAT2D with the same arguments and results, for an increment of any size: the increment whole when
// its update ends on the surface (ends_on_surface), otherwise the pieces above. A point for which no
// size of piece ends on the surface keeps the result of the whole increment.
void section_stress_update(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
                           double& TLIM, double GFAC);

}  // namespace kolv
