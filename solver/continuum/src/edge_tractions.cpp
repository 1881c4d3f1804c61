// ESTRS. The edge loads themselves are not built yet: a model with edge-load rows stops before its
// first load step (refuse_what_is_not_built), and an element that still reaches here with rows
// stops the run rather than losing its loads.

#include "solver/edge_tractions.hpp"

#include <cmath>
#include <string>

namespace kolv {

void ESTRS(Solver& s, int /*KSHAPE*/, std::array<double, 16>& /*P*/) {
  const ContinuumRecord& r = s.ELREC.continuum;
  if (s.EDGELD.NUMEST == 0 || std::trunc(r.IEDGE) == 0.0F) return;
  error_stop(s, {" EDGE LOADS ARE NOT BUILT YET",
                 " ELEMENT " + std::to_string(r.NEL) + " OF THE MODEL HAS EDGE LOADS"});
}

}  // namespace kolv
