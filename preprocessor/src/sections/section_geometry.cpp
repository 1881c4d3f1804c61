// The geometry of beam sections: the integration points of the beam axis, the layer split of two
// depths, and the equivalent sections that reproduce a given area and moment of inertia.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "preprocessor/beam_sections.hpp"

namespace kolv {

// A negative code gives its absolute value as the point count, so -4 and 4 both mean four points
// but under rule kinds 2 and 1; codes 0 to 2 leave rule_kind at its default.
BeamPoints BPOINT(int code) {
  BeamPoints b;
  b.code = code == 1 ? 1 : 0;
  if (code < 0) {
    b.count = std::abs(code);
    b.rule_kind = 2;
  } else if (code >= 3) {
    b.count = code;
    b.rule_kind = 1;
  } else {
    b.count = code == 0 ? 3 : 5;
  }
  return b;
}

void BeamSectionTables::clear() {
  integer_table = {};
  real_table = {};
  CURV = {};
  flags = {};
  first_limits = {};
  second_limits = {};
  given = {};
  count = 0;
}

// Shares N layers in proportion to the depths but gives each part at least 2, so m1 + m2 can
// exceed N: with N = 3 and A = B the share 1.5 rounds to 2 and m2 is raised from 1 to 2.
std::optional<LayerSplit> CLAYR(float A, float B, int N) {
  const float share = static_cast<float>(N) * A / (A + B);
  // Two zero depths divide 0 by 0, which must be caught before the rounding to an integer.
  if (!std::isfinite(share)) return std::nullopt;
  // Far beyond any layer count the section may have; the count is then rejected with the section.
  constexpr float beyond = 1.0E6F;
  LayerSplit split;
  split.m1 = std::max(2, static_cast<int>(std::lround(std::clamp(share, -beyond, beyond))));
  split.m2 = N - split.m1;
  if (split.m2 < 2) split.m2 = 2;
  return split;
}

EquivalentWeb EQSECT(float V, float W, float U, float area, float inertia) {
  EquivalentWeb r;
  const float A1 = area / U;
  const float I1 = inertia / U;
  const float H = V + W;
  // Taking the smaller value leaves the web at most a tenth of the area and of its own-axis
  // inertia, so the bar area Ab stays positive for a positive area.
  r.t = std::min(A1 / (10.0F * H), 12.0F * I1 / (10.0F * H * H * H));
  r.Ab = (A1 - H * r.t) / 2.0F;
  const float e = H / 2.0F - W;
  // The static moment about the reference axis must vanish, which fixes g = d2 - d1; the inertia
  // fixes k = d1 * d1 + d2 * d2.
  const float g = -H * e * r.t / r.Ab;
  const float k = (I1 - H * H * H * r.t / 12.0F - e * e * H * r.t) / r.Ab;
  r.SA21 = (2.0F * k - g * g) / 4.0F;
  // No real bar distances exist here; the negative SA21 in the result tells the caller so.
  if (r.SA21 < 0.0F) return r;
  r.d1 = std::sqrt(r.SA21) - g / 2.0F;
  r.d2 = r.d1 + g;
  return r;
}

// Solves three linear equations for the zone widths: area, zero static moment about the reference
// axis, and inertia. The moment equation eliminates w3, which leaves a two by two system with
// determinant D.
EquivalentZones EQSECT2(float V, float W, float U, float area, float inertia) {
  constexpr float smallest = 1.0E-15F;
  EquivalentZones r;
  const float A1 = area / U;
  const float I1 = inertia / U;
  const float H = V + W;
  const float c = 5.0F * A1 / H;
  const float h2 = 0.2F * H;
  const float h6 = 0.6F * H;
  const float Ia = (W - 0.1F * H) * (W - 0.1F * H) * h2 + h2 * h2 * h2 / 12.0F;
  const float Ib = (V - 0.5F * H) * (V - 0.5F * H) * h6 + h6 * h6 * h6 / 12.0F;
  const float Ic = (V - 0.1F * H) * (V - 0.1F * H) * h2 + h2 * h2 * h2 / 12.0F;
  const float d1 = W - 0.1F * H;
  const float d2 = -3.0F * (V - 0.5F * H);
  const float d3 = -(V - 0.1F * H);
  // d3 vanishes when V is a tenth of H, with the axis at mid-depth of the third zone; the widths
  // then stay unset and small_denominator reports why.
  if (std::fabs(d3) < smallest) {
    r.small_denominator = std::fabs(d3);
    return r;
  }
  const float P = Ia - d1 * Ic / d3;
  const float Q = Ib - d2 * Ic / d3;
  const float R = 1.0F - d1 / d3;
  const float T = 3.0F - d2 / d3;
  const float D = T * P - Q * R;
  if (std::fabs(D) < smallest) {
    r.small_denominator = std::fabs(D);
    return r;
  }
  r.w1 = (I1 * T - Q * c) / D;
  r.w2 = (P * c - I1 * R) / D;
  r.w3 = c - (3.0F * r.w2 + r.w1);
  return r;
}

}  // namespace kolv
