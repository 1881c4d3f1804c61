#pragma once
// ESTRS: the equivalent nodal forces of the edge loads of the current continuum or joint element
// (rows of EDGELD from the row its record names), subtracted from its force vector.

#include <array>

#include "solver/solver.hpp"

namespace kolv {

// P := P - the element's edge loads. The element is the one of the continuum record buffer;
// KSHAPE 2 a triangle, 1 a quadrilateral (or a joint), for its edge numbering. An element without
// edge-load rows (NUMEST 0 or its IEDGE 0) leaves P as it is.
void ESTRS(Solver& s, int KSHAPE, std::array<double, 16>& P);

}  // namespace kolv
