#pragma once
// The terms of the yield function shared by the stress return and the factor of safety.

#include "solver/material_constants.hpp"
#include "solver/point_arrays.hpp"

namespace kolv {

// Invariants of a compression-positive stress (sx, sy, sxy, sz).
struct StressInvariants {
  double p = 0.0;      // mean compressive stress
  double q = 0.0;      // equivalent deviatoric stress
  double g = 1.0;      // factor of the deviatoric section at the Lode angle
  double theta = 0.0;  // Lode angle, -30 degrees on the compression meridian
  double tx = 0.0;     // deviatoric normal components
  double ty = 0.0;
  double tz = 0.0;
  double J3 = 0.0;     // (tx ty - sxy^2) tz
  double Aw = 0.0;     // the Lode-angle term of the section (0 when q <= 1e-15)
};

StressInvariants stress_invariants(const MATCUR& mc, const Vec4& stress);
// The meridian function h(p) by YTYPE.
double meridian_h(const MATCUR& mc, double p);
// The slope of h(p) as the gradient takes it.
double meridian_slope(const MATCUR& mc, double p);
// The apex pressure of the surface, when it has one.
bool apex_pressure(const MATCUR& mc, double& pa);

}  // namespace kolv
