// Body-force factors: a constant part and a curve-scaled part proportional to a profile value that
// varies piecewise linearly with a coordinate.

#include <array>
#include <cmath>

#include "solver/solver.hpp"

namespace kolv {

namespace {

// The profile (V1, V2, V3, V4, X1, X2) at a.
float profile_value(const std::array<float, 6>& p, float a) {
  const float V1 = p[0], V2 = p[1], V3 = p[2], V4 = p[3], X1 = p[4], X2 = p[5];
  if (a < X1) return V1;
  if (a > X2) return V4;
  if (std::fabs(X2 - X1) > 1e-20F) return V2 + (a - X1) * (V3 - V2) / (X2 - X1);
  return 0.0F;
}

}  // namespace

void GET_FR_XY(const CONTROL& C, float PX, float PY, float& FX, float& FY) {
  FX = C.ICX > 0 ? C.GX0 + C.FXT * PX : C.GX0;
  FY = C.ICY > 0 ? C.GY0 + C.FYT * PY : C.GY0;
}

void GET_YFRX(const CONTROL& C, float a, float& value) { value = profile_value(C.XPROF, a); }
void GET_YFRY(const CONTROL& C, float a, float& value) { value = profile_value(C.YPROF, a); }

}  // namespace kolv
