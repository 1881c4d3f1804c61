// The stress-point update of a section point over an increment of any size: whole where it ends on
// the yield surface, otherwise in equal pieces fine enough for the update's explicit steps.

#include "solver/section_stress_update.hpp"

#include "solver/increment_subdivision.hpp"
#include "solver/soil_model.hpp"

namespace kolv {

void section_stress_update(MATCUR& mc, int& IYLD, Vec4& EPS, Vec4& DEPS, Vec4& SIG, int KTYPE, Matrix4& D, int NLOPT,
                           double& TLIM, double GFAC) {
  const Vec4 whole = DEPS;
  const PointStart start{IYLD, EPS, SIG, TLIM};
  MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, GFAC);
  if (mc.E == 0.0 || NLOPT == 0 || NLOPT == 2 || ends_on_surface(mc, IYLD, SIG)) return;
  update_in_pieces(MAT2D, mc, start, whole, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, GFAC);
}

}  // namespace kolv
