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

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// A point ends on its yield surface when its yield function lies within this fraction of the
// point's strength at that stress, or within the drift tolerance of the update.
inline constexpr double section_surface_tolerance = 1.0e-3;

// Whether the stress SIG (tension positive) with the state code IYLD lies where the update should
// leave it: anywhere for an elastic point, on the yield surface for a point that yields in shear,
// not beyond it for a point cut off in tension. MATCUR holds the point's constants.
bool ends_on_surface(const MATCUR& mc, int IYLD, const Vec4& SIG);

// MAT2D with the same arguments and results, for an increment of any size: the increment whole when
// its update ends on the surface (ends_on_surface), otherwise the pieces above. A point for which no
// size of piece ends on the surface, as the update's own treatment of a tension cut may leave it,
// keeps the result of the whole increment.
void section_stress_update(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
                           double& TLIM, double GFAC);

}  // namespace kolv
