// The elastic matrix, the elastic-plastic tangent with its out-of-plane strain rules, and the
// zeroing of released stress components.

#include <span>

#include "solver/yield_surface.hpp"

namespace kolv {

void DELAST(Matrix4& D, double D11, double D12, double DSH) {
  D.fill(0.0);
  for (int i : {1, 2, 4}) {
    for (int j : {1, 2, 4}) D(i, j) = i == j ? D11 : D12;
  }
  D(3, 3) = DSH;
}

void DMTRX(const MATCUR& mc, const Vec4& stress, Vec4& DE, Matrix4& D, int KTYPE) {
  DELAST(D, mc.D11, mc.D12, mc.DSH);
  Vec4 a{};
  VECTA(mc, stress, a);
  Vec4 b{};
  MLPLY(D.v, a, b, 4);
  double m = 0.0;
  DOT(a, b, m, 4);
  // Without a gradient there is no plastic flow: the tangent stays elastic and the out-of-plane
  // rules below reduce to the elastic ones.
  const bool flows = m != 0.0;
  Vec4 r{};
  if (flows) {
    for (std::size_t i = 0; i < 4; ++i) r[i] = b[i] / m;
  }
  const double ax = a[0];
  const double ay = a[1];
  const double az = a[3];
  const double nu = mc.NU;
  const double dex = DE[0];
  const double dey = DE[1];
  const double dgxy = DE[2];
  if (KTYPE == 2) {
    const double c = nu / (1.0 - nu);
    const double u = az + c * (ax + ay);
    const double c_prime = c * (dex + dey);
    DE[3] = u * (r[2] * dgxy + r[0] * dex - r[3] * c_prime + r[1] * dey) / (1.0 - r[3] * u) - c_prime;
  } else if (KTYPE == 3) {
    const double d = ax * nu;
    const double L = (r[0] * dex + r[2] * dgxy - (r[1] + r[3]) * nu * dex) /
                     (1.0 - r[1] * (ay + d) - r[3] * (d + az));
    DE[1] = (ay + d) * L - nu * dex;
    DE[3] = (d + az) * L - nu * dex;
  }
  if (!flows) return;
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 4; ++i) {
      D(i, j) = D(i, j) - b[static_cast<std::size_t>(i - 1)] * b[static_cast<std::size_t>(j - 1)] / m;
    }
  }
}

void CORSR(int KTYPE, Vec4& stress) {
  if (KTYPE >= 2) stress[3] = 0.0;
  if (KTYPE == 3) stress[1] = 0.0;
}

}  // namespace kolv
