// FACSAF: the factor of safety of a continuum point.

#include "solver/factor_of_safety.hpp"

#include <algorithm>
#include <cmath>

#include "yield_surface_terms.hpp"

namespace kolv {

void FACSAF(MATCUR& mc, int NLOPT, std::span<const float> PROPS, const Vec4& SIG, float& FS, double PTENS,
            const MaterialPointName& point) {
  if (!std::all_of(SIG.begin(), SIG.end(), [](double v) { return std::isfinite(v); })) {
    throw NonFinitePoint("Stress", point);
  }
  mc.load(PROPS);
  if (NLOPT == 0 || NLOPT == 2 || mc.YTYPE == -1.0) {
    FS = 10.0F;
    return;
  }
  const StressInvariants v = stress_invariants(mc, SIG);
  if (v.p <= PTENS) {
    FS = 1.0F;
    return;
  }
  const double h = meridian_h(mc, v.p);
  if (v.q <= 1.0e-30) {
    FS = 10.0F;
    return;
  }
  const double ratio = v.g * (mc.K + h) / v.q;
  if (!std::isfinite(ratio)) throw NonFinitePoint("Factor of safety", point);
  // Limiting before the rounding to single precision gives the same value as after it.
  FS = static_cast<float>(std::clamp(ratio, 1.0, 10.0));
}

}  // namespace kolv
