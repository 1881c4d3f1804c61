// The yield function of the soil and rock model, its gradient, the drift correction and the search
// for the point where a stress path meets the surface.

#include "solver/yield_surface.hpp"

#include <algorithm>
#include <cmath>

#include "yield_surface_terms.hpp"

namespace kolv {

namespace {

const double sqrt3 = std::sqrt(3.0);

// Below this value of cos 3theta the Lode-angle term of the gradient is taken at its limit on the
// nearer meridian. Its ratio dg/dtheta / cos 3theta is smooth, so the limit differs from the exact
// value by about the width of the band, while the formula itself loses about 1e-16/cos 3theta.
constexpr double meridian_band = 1.0e-8;

// The limit of (dg/dtheta)/cos 3theta on a meridian: -(1 - e^2)/(2e - 1)^2 on the compression
// meridian (theta = -30 degrees), -2e (1 - e^2)/(3 (2 - e)) on the extension meridian.
double lode_term_limit(double theta, double e) {
  const double one_minus_e2 = 1.0 - e * e;
  if (theta < 0.0) return -one_minus_e2 / ((2.0 * e - 1.0) * (2.0 * e - 1.0));
  return -2.0 * e * one_minus_e2 / (3.0 * (2.0 - e));
}

}  // namespace

StressInvariants stress_invariants(const MATCUR& mc, const Vec4& s) {
  StressInvariants v;
  v.p = (s[0] + s[1] + s[3]) / 3.0;
  v.tx = s[0] - v.p;
  v.ty = s[1] - v.p;
  v.tz = s[3] - v.p;
  const double dxy = s[0] - s[1];
  const double dyz = s[1] - s[3];
  const double dzx = s[3] - s[0];
  v.q = std::sqrt((dxy * dxy + dyz * dyz + dzx * dzx) / 2.0 + 3.0 * s[2] * s[2]);
  v.J3 = (v.tx * v.ty - s[2] * s[2]) * v.tz;
  if (v.q > 1.0e-15) {
    const double z = std::clamp(-13.5 * v.J3 / (v.q * v.q * v.q), -1.0, 1.0);
    v.theta = std::asin(z) / 3.0;
    const double e = mc.ECC;
    v.Aw = (2.0 + std::cos(2.0 * v.theta) + sqrt3 * std::sin(2.0 * v.theta)) * (1.0 - e * e);
    v.g = ((sqrt3 * std::cos(v.theta) + std::sin(v.theta)) * (1.0 - e * e) +
           (2.0 * e - 1.0) * std::sqrt((5.0 * e - 4.0) * e + v.Aw)) /
          ((2.0 * e - 1.0) * (2.0 * e - 1.0) + v.Aw);
  }
  return v;
}

double meridian_h(const MATCUR& mc, double p) {
  if (mc.YTYPE == 0.0) return 1.0;
  if (mc.YTYPE == 0.5) return p > 0.0 ? std::sqrt(mc.C + mc.M * p) : std::sqrt(mc.C);
  if (mc.YTYPE == 1.0) return mc.C + mc.M * p;
  return 0.0;
}

// The slope of h(p) that the gradient uses; for the parabolic meridian it keeps the M term at
// p <= 0, where h itself is constant.
double meridian_slope(const MATCUR& mc, double p) {
  if (mc.YTYPE == 0.5) return mc.M / (2.0 * (p > 0.0 ? std::sqrt(mc.C + mc.M * p) : std::sqrt(mc.C)));
  if (mc.YTYPE == 1.0) return mc.M;
  return 0.0;
}

bool apex_pressure(const MATCUR& mc, double& pa) {
  if (mc.YTYPE == 0.5) {
    // The apex pressure -C/M moves out to minus infinity as M goes to 0: no apex then.
    if (mc.M == 0.0) return false;
    pa = -mc.C / mc.M;
    return true;
  }
  if (mc.YTYPE == 1.0) {
    if (mc.C + mc.K < 1.0e-20) {
      pa = 0.0;
      return true;
    }
    if (std::fabs(mc.M) < 1.0e-20) return false;
    pa = -(mc.C + mc.K) / mc.M;
    return true;
  }
  return false;
}

void INVRS(const MATCUR& mc, const Vec4& stress, double& P, double& Q, double& G, double& THETA) {
  const StressInvariants v = stress_invariants(mc, stress);
  P = v.p;
  Q = v.q;
  G = v.g;
  THETA = v.theta;
}

void FORMF(const MATCUR& mc, const Vec4& stress, double& F) {
  const StressInvariants v = stress_invariants(mc, stress);
  F = v.q - v.g * (mc.K + meridian_h(mc, v.p));
}

void VECTA(const MATCUR& mc, const Vec4& stress, Vec4& a) {
  const StressInvariants v = stress_invariants(mc, stress);
  const double w = -v.g * meridian_slope(mc, v.p) / 3.0;
  if (v.q < 1.0e-15) {
    a = {w, w, 0.0, w};
    return;
  }
  const double e = mc.ECC;
  const double one_minus_e2 = 1.0 - e * e;
  const double V = sqrt3 * std::cos(2.0 * v.theta) - std::sin(2.0 * v.theta);
  const double dg = (one_minus_e2 * (std::cos(v.theta) - sqrt3 * std::sin(v.theta)) +
                     one_minus_e2 * (2.0 * e - 1.0) * V / std::sqrt((5.0 * e - 4.0) * e + v.Aw) -
                     2.0 * v.g * one_minus_e2 * V) /
                    ((2.0 * e - 1.0) * (2.0 * e - 1.0) + v.Aw);
  const double strength = mc.K + meridian_h(mc, v.p);
  const double Ft = -strength * dg;
  const double q = v.q;
  const double cos3 = std::cos(3.0 * v.theta);
  double c1 = 0.0;
  double c3 = 0.0;
  if (std::fabs(cos3) >= meridian_band) {
    c1 = (1.5 / q) * (1.0 + 13.5 * v.J3 * Ft / (q * q * q * q * cos3));
    c3 = -4.5 * Ft / (q * q * q * cos3);
  } else {
    const double Ft_over_cos3 = -strength * lode_term_limit(v.theta, e);
    c1 = (1.5 / q) * (1.0 + 13.5 * v.J3 * Ft_over_cos3 / (q * q * q * q));
    c3 = -4.5 * Ft_over_cos3 / (q * q * q);
  }
  const double c2 = q * q / 9.0;
  const double sxy = stress[2];
  a[0] = v.tx * c1 + w + (v.ty * v.tz + c2) * c3;
  a[1] = v.ty * c1 + w + (v.tx * v.tz + c2) * c3;
  a[3] = v.tz * c1 + w + (v.tx * v.ty - sxy * sxy + c2) * c3;
  a[2] = 2.0 * sxy * c1 - 2.0 * v.tz * sxy * c3;
}

void DRFTA(const MATCUR& mc, Vec4& stress) {
  double pa = 0.0;
  if (apex_pressure(mc, pa) && (stress[0] + stress[1] + stress[3]) / 3.0 <= pa) {
    stress = {pa, pa, 0.0, pa};
    return;
  }
  double F = 0.0;
  FORMF(mc, stress, F);
  if (std::fabs(F) <= 1.0e-4) return;
  Vec4 a{};
  VECTA(mc, stress, a);
  // The step follows the gradient taken as a tensor: a(3), the derivative by sxy as one variable,
  // counts the shear stress twice, and a step along a itself would turn with the axes.
  const Vec4 n = {a[0], a[1], a[2] / 2.0, a[3]};
  const double aa = a[0] * n[0] + a[1] * n[1] + a[2] * n[2] + a[3] * n[3];
  // A stress without a gradient (a full tension cut where h does not depend on p) has no direction
  // to be corrected along.
  if (aa == 0.0) return;
  for (std::size_t i = 0; i < 4; ++i) stress[i] -= F / aa * n[i];
}

void SHOOT(const MATCUR& mc, const Vec4& S0, const Vec4& S1, double& ALPHA) {
  // Ten bisections find the bracket of the crossing; the crossing itself is then found to rounding
  // by the Illinois form of the false position. A fraction found only to 1/1024 of the path would
  // make the update a staircase in the strain increment, on which the iterations of a step cannot
  // settle.
  Vec4 S{};
  const auto F_at = [&](double t) {
    for (std::size_t i = 0; i < 4; ++i) S[i] = S0[i] + (S1[i] - S0[i]) * t;
    double F = 0.0;
    FORMF(mc, S, F);
    return F;
  };
  double lo = 0.0;
  double hi = 1.0;
  for (int pass = 0; pass < 10; ++pass) {
    const double c = lo + (hi - lo) / 2.0;
    if (F_at(c) > 0.0) {
      hi = c;
    } else {
      lo = c;
    }
  }
  double F_lo = F_at(lo);
  double F_hi = F_at(hi);
  ALPHA = lo + (hi - lo) / 2.0;
  if (!(F_lo <= 0.0 && F_hi > 0.0)) return;
  int side = 0;
  for (int pass = 0; pass < 60 && hi - lo > 1e-15; ++pass) {
    const double c = (lo * F_hi - hi * F_lo) / (F_hi - F_lo);
    if (!(c > lo && c < hi)) break;
    const double F = F_at(c);
    if (F > 0.0) {
      hi = c;
      F_hi = F;
      if (side == 1) F_lo /= 2.0;
      side = 1;
    } else {
      lo = c;
      F_lo = F;
      if (side == -1) F_hi /= 2.0;
      side = -1;
    }
    ALPHA = c;
    if (F == 0.0) break;
  }
}

void FROOT(const MATCUR& mc, double A, double B, const Vec4& S0, const Vec4& S1, Vec4& S, double& ALPHA,
           int N) {
  double lo = A;
  double hi = B;
  for (int pass = 0; pass < N; ++pass) {
    const double c = lo + (hi - lo) / 2.0;
    for (std::size_t i = 0; i < 4; ++i) S[i] = S0[i] + (S1[i] - S0[i]) * (c - A) / (B - A);
    double F = 0.0;
    FORMF(mc, S, F);
    if (F > 0.0) {
      hi = c;
    } else {
      lo = c;
    }
    ALPHA = c;
  }
}

}  // namespace kolv
