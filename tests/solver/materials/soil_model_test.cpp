// MAT2D, the stress-point update: the elastic matrices, a triaxial compression path onto and along
// the yield surface, tension capped at the tension limit, plane stress and the elastic cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solver/soil_model.hpp"
#include "solver/yield_surface.hpp"

namespace {

using kolv::MATCUR;
using kolv::Matrix4;
using kolv::Vec4;

MATCUR material(double E, double NU, double YTYPE, double C, double M, double K, double ECC) {
  MATCUR mc;
  mc.E = E;
  mc.NU = NU;
  mc.YTYPE = YTYPE;
  mc.C = C;
  mc.M = M;
  mc.K = K;
  mc.ECC = ECC;
  mc.CUTN = 1000.0;
  mc.CUTS = 1000.0;
  return mc;
}

struct Point {
  int IYLD = 1;
  Vec4 EPS{};
  Vec4 SIG{};
  double TLIM = 0.0;
  Matrix4 D;

  void update(MATCUR& mc, Vec4 DEPS, int KTYPE, int NLOPT = 1) {
    kolv::MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, NLOPT, TLIM, 1.0);
  }
};

TEST(SoilModel, ElasticMatrices) {
  // E 1000, nu 0.3: E(1-nu)/((1+nu)(1-2nu)) = 1346.15, E nu/((1+nu)(1-2nu)) = 576.92,
  // E/(2(1+nu)) = 384.62; plane stress E/(1-nu^2) = 1098.90 and nu E/(1-nu^2) = 329.67.
  MATCUR mc = material(1000.0, 0.3, -1.0, 0.0, 0.0, 0.0, 1.0);
  Point full;
  full.update(mc, {}, 1);
  EXPECT_NEAR(full.D(1, 1), 1346.15, 0.005);
  EXPECT_NEAR(full.D(2, 2), 1346.15, 0.005);
  EXPECT_NEAR(full.D(4, 4), 1346.15, 0.005);
  for (auto [i, j] : {std::pair{1, 2}, {1, 4}, {2, 4}, {4, 1}}) EXPECT_NEAR(full.D(i, j), 576.92, 0.005);
  EXPECT_NEAR(full.D(3, 3), 384.62, 0.005);
  EXPECT_EQ(full.D(1, 3), 0.0);
  EXPECT_NEAR(mc.D11, 700.0 / 0.52, 1e-9);
  EXPECT_NEAR(mc.D12, 300.0 / 0.52, 1e-9);
  EXPECT_NEAR(mc.DSH, 1000.0 / 2.6, 1e-9);

  Point plane;
  plane.update(mc, {}, 2);
  EXPECT_NEAR(plane.D(1, 1), 1098.90, 0.005);
  EXPECT_NEAR(plane.D(2, 2), 1098.90, 0.005);
  EXPECT_NEAR(plane.D(1, 2), 329.67, 0.005);
  EXPECT_NEAR(plane.D(2, 1), 329.67, 0.005);
  EXPECT_NEAR(plane.D(3, 3), 384.62, 0.005);
  EXPECT_NEAR(mc.DNMEAN, (3.0 * 700.0 + 6.0 * 300.0) / 0.52 / 9.0, 1e-9);

  // Uniaxial stress with shear: the 2 by 2 tangent of (sxx, sxy) is E and G.
  Point bar;
  bar.update(mc, {}, 3);
  EXPECT_NEAR(bar.D(1, 1), 1000.0, 1e-9);
  EXPECT_NEAR(bar.D(1, 2), 0.0, 1e-9);
  EXPECT_NEAR(bar.D(2, 1), 0.0, 1e-9);
  EXPECT_NEAR(bar.D(2, 2), 1000.0 / 2.6, 1e-9);
}

TEST(SoilModel, ElasticIncrementsLeaveTheReleasedStressesAlone) {
  MATCUR mc = material(1000.0, 0.3, -1.0, 0.0, 0.0, 0.0, 1.0);
  Point plane;
  plane.update(mc, {1e-3, -2e-3, 4e-3, 0.0}, 2);
  EXPECT_NEAR(plane.SIG[0], 1000.0 / 0.91 * (1e-3 - 0.3 * 2e-3), 1e-12);
  EXPECT_NEAR(plane.SIG[1], 1000.0 / 0.91 * (-2e-3 + 0.3 * 1e-3), 1e-12);
  EXPECT_NEAR(plane.SIG[2], 1000.0 / 2.6 * 4e-3, 1e-12);
  EXPECT_NEAR(plane.SIG[3], 0.0, 1e-13);
  EXPECT_EQ(plane.EPS, (Vec4{1e-3, -2e-3, 4e-3, 0.0}));  // the caller's out-of-plane strain
  EXPECT_EQ(plane.IYLD, 1);

  Point bar;
  bar.update(mc, {2e-3, 0.0, 1e-3, 0.0}, 3);
  EXPECT_NEAR(bar.SIG[0], 2.0, 1e-12);
  EXPECT_NEAR(bar.SIG[1], 0.0, 1e-13);
  EXPECT_NEAR(bar.SIG[3], 0.0, 1e-13);
}

TEST(SoilModel, ZeroModulusChangesOnlyTheStrain) {
  MATCUR mc = material(0.0, 0.3, 1.0, 0.0, 0.5, 10.0, 1.0);
  Point p;
  p.IYLD = 2;
  p.SIG = {-1.0, -2.0, 0.5, -3.0};
  p.TLIM = 4.0;
  p.D.fill(9.0);
  p.update(mc, {1e-3, 2e-3, 3e-3, 4e-3}, 1);
  EXPECT_EQ(p.IYLD, 2);
  EXPECT_EQ(p.SIG, (Vec4{-1.0, -2.0, 0.5, -3.0}));
  EXPECT_EQ(p.TLIM, 4.0);
  EXPECT_EQ(p.EPS, (Vec4{1e-3, 2e-3, 3e-3, 4e-3}));
  for (double d : p.D.v) EXPECT_EQ(d, 0.0);
}

TEST(SoilModel, LinearAnalysesAndElasticMaterialsStayElastic) {
  // A stress far beyond a weak surface and a large tension: NLOPT 0 and 2 and YTYPE -1 give the
  // elastic stress, state 1 and no cut.
  for (auto [NLOPT, YTYPE] : {std::pair{0, 1.0}, {2, 1.0}, {1, -1.0}}) {
    SCOPED_TRACE(std::to_string(NLOPT) + " " + std::to_string(YTYPE));
    MATCUR mc = material(1000.0, 0.25, YTYPE, 0.0, 0.1, 0.1, 1.0);
    Point p;
    p.IYLD = 3;
    p.TLIM = 0.0;
    p.update(mc, {0.01, 0.0, 0.0, 0.0}, 1, NLOPT);
    EXPECT_EQ(p.IYLD, 1);
    EXPECT_NEAR(p.SIG[0], 12.0, 1e-12);  // D11 = 1200
    EXPECT_NEAR(p.SIG[1], 4.0, 1e-12);   // D12 = 400
    EXPECT_EQ(p.TLIM, 0.0);
  }
}

TEST(SoilModel, TriaxialCompressionReachesTheYieldSurfaceAndStaysOnIt) {
  // Straight meridian q = g (K + C + M p) with K 10, C 0, M 0.6, e 0.8, axisymmetric point. From an
  // isotropic compression of 50 the axial stress grows by 1.5 per increment while the lateral
  // stresses stay (strain increments -d, nu d, 0, nu d). On the compression meridian g = 1, so
  // the surface is met at an axial excess D = (K + M 50)/(1 - M/3) = 50, between increments 33 and 34.
  const double K = 10.0, M = 0.6;
  MATCUR mc = material(1000.0, 0.25, 1.0, 0.0, M, K, 0.8);
  Point p;
  p.SIG = {-50.0, -50.0, 0.0, -50.0};
  p.TLIM = 5.0;
  const double d = 1.5e-3;
  for (int n = 1; n <= 80; ++n) {
    SCOPED_TRACE(n);
    p.update(mc, {-d, 0.25 * d, 0.0, 0.25 * d}, 0);
    // Compression positive from here.
    const double sx = -p.SIG[0], sy = -p.SIG[1], sz = -p.SIG[3];
    const double mean = (sx + sy + sz) / 3.0;
    const double q = std::sqrt(((sx - sy) * (sx - sy) + (sy - sz) * (sy - sz) + (sz - sx) * (sz - sx)) / 2.0);
    const double strength = K + M * mean;
    if (n <= 33) {
      EXPECT_EQ(p.IYLD, 1);
      EXPECT_NEAR(sx, 50.0 + 1.5 * n, 1e-10);
      EXPECT_NEAR(sy, 50.0, 1e-10);
      EXPECT_NEAR(sz, 50.0, 1e-10);
      EXPECT_LT(q, strength);
    } else {
      EXPECT_EQ(p.IYLD, 2);
      EXPECT_NEAR(q, strength, 1e-4);  // the drift correction's tolerance on F
      EXPECT_GT(sx, sy);  // still on the compression meridian
      EXPECT_NEAR(sy, sz, 1e-9 * sy);
    }
    EXPECT_EQ(p.TLIM, 5.0);
  }
  // The tangent on the surface keeps the stress there: a D = 0 for the gradient a.
  Vec4 compression = {-p.SIG[0], -p.SIG[1], -p.SIG[2], -p.SIG[3]};
  Vec4 a{};
  kolv::VECTA(mc, compression, a);
  for (int j = 1; j <= 4; ++j) {
    double aD = 0.0;
    for (int i = 1; i <= 4; ++i) aD += a[static_cast<std::size_t>(i - 1)] * p.D(i, j);
    EXPECT_NEAR(aD, 0.0, 1e-9 * mc.D11);
  }
}

TEST(SoilModel, PlaneStressPlasticUpdateKeepsTheOutOfPlaneStressAtZero) {
  // A pressure-independent surface q = K + 1 = 20 under growing in-plane compression.
  MATCUR mc = material(1000.0, 0.25, 0.0, 0.0, 0.0, 19.0, 1.0);
  Point p;
  for (int n = 1; n <= 6; ++n) p.update(mc, {-5e-3, -1e-3, 0.0, 0.0}, 2);
  EXPECT_EQ(p.IYLD, 2);
  EXPECT_EQ(p.SIG[3], 0.0);
  const double sx = -p.SIG[0], sy = -p.SIG[1];
  // The released stress is zeroed after the drift correction, so the point ends close to the
  // surface rather than on it: well within the second-order drift of a sub-step (about 1e-2 here).
  EXPECT_NEAR(std::sqrt(sx * sx - sx * sy + sy * sy), 20.0, 2e-3);
  // The plastic out-of-plane strain is the sum of the sub-steps, not the caller's 0.
  EXPECT_NE(p.EPS[3], 0.0);
  // The condensed in-plane tangent keeps the stress on the surface.
  Vec4 a{};
  kolv::VECTA(mc, {sx, sy, -p.SIG[2], 0.0}, a);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(a[0] * p.D(1, j) + a[1] * p.D(2, j) + a[2] * p.D(3, j), 0.0, 1e-9 * mc.D11);
  }
}

TEST(SoilModel, UniaxialTensionIsCappedAtTheTensionLimit) {
  // Tension limit 2, steps of 0.6 in uniaxial stress: 0.6, 1.2, 1.8, then the trial stress 2.4
  // reaches the limit and the point is cut: no tensile strength is left.
  MATCUR mc = material(1000.0, 0.2, 1.0, 1000.0, 0.5, 1.0e6, 1.0);
  Point p;
  p.TLIM = 2.0;
  for (int n = 1; n <= 3; ++n) {
    p.update(mc, {6e-4, 0.0, 0.0, 0.0}, 3);
    EXPECT_EQ(p.IYLD, 1);
    EXPECT_NEAR(p.SIG[0], 0.6 * n, 1e-12);
    EXPECT_EQ(p.TLIM, 2.0);
  }
  for (int n = 4; n <= 6; ++n) {
    p.update(mc, {6e-4, 0.0, 0.0, 0.0}, 3);
    EXPECT_EQ(p.IYLD, 3);
    EXPECT_EQ(p.TLIM, 0.0);
    EXPECT_NEAR(p.SIG[0], 0.0, 1e-12);
  }
  // The cracked point still carries compression.
  p.update(mc, {-6e-4, 0.0, 0.0, 0.0}, 3);
  EXPECT_NEAR(p.SIG[0], -0.6, 1e-12);
  // syy is zero up to the rounding that each cut leaves in the uncut direction (its principal value
  // is formed at the angle 1.5708, about 2e-11 of the cut stress); such noise is not cut.
  EXPECT_NEAR(p.SIG[1], 0.0, 1e-9);
}

TEST(SoilModel, PressureIndependentSurfaceHasNoTensionCutoff) {
  MATCUR mc = material(1000.0, 0.2, 0.0, 0.0, 0.0, 1.0e6, 1.0);
  Point p;
  p.TLIM = 2.0;
  for (int n = 1; n <= 8; ++n) p.update(mc, {5e-4, 0.0, 0.0, 0.0}, 3);
  EXPECT_EQ(p.IYLD, 1);
  EXPECT_NEAR(p.SIG[0], 4.0, 1e-12);
  EXPECT_EQ(p.TLIM, 2.0);
}

TEST(SoilModel, FullTensionCutInASubStepLeavesFiniteStresses) {
  // A straight meridian with M = 0 has no gradient at zero stress. A point yielding in shear is
  // pulled into tension: the sub-steps cut it fully, and neither the drift correction nor the
  // tangent may turn the zero stress into a number that is not finite.
  MATCUR mc = material(1000.0, 0.25, 1.0, 0.0, 0.0, 5.0, 1.0);
  Point p;
  p.SIG = {-4.0, 1.0, 0.0, 1.0};  // q = 5 on the surface
  p.IYLD = 2;
  p.TLIM = 0.0;
  p.update(mc, {4e-2, 4e-2, 0.0, 4e-2}, 1);
  for (double s : p.SIG) EXPECT_NEAR(s, 0.0, 1e-9);
  for (int n = 0; n < 3; ++n) {
    for (double s : p.SIG) EXPECT_TRUE(std::isfinite(s));
    for (double d : p.D.v) EXPECT_TRUE(std::isfinite(d));
    p.update(mc, {4e-2, 4e-2, 0.0, 4e-2}, 1);
  }
}

}  // namespace

namespace {

// The stress (sx, sy, sxy, sz) turned by the angle t: the components in axes turned by -t, so that
// a principal direction along x comes to lie at the angle t.
Vec4 turned_stress(const Vec4& s, double t) {
  const double c = std::cos(t);
  const double n = std::sin(t);
  return {c * c * s[0] + n * n * s[1] - 2.0 * c * n * s[2], n * n * s[0] + c * c * s[1] + 2.0 * c * n * s[2],
          c * n * (s[0] - s[1]) + (c * c - n * n) * s[2], s[3]};
}

// The strain (ex, ey, gxy, ez) turned the same way (gxy the engineering shear strain).
Vec4 turned_strain(const Vec4& e, double t) {
  Vec4 half = {e[0], e[1], e[2] / 2.0, e[3]};
  Vec4 r = turned_stress(half, t);
  r[2] *= 2.0;
  return r;
}

// The tangent turned the same way: D' e' = (D e) turned, for every strain e.
Matrix4 turned_tangent(const Matrix4& D, double t) {
  Matrix4 R;
  for (int j = 1; j <= 4; ++j) {
    Vec4 unit{};
    unit[static_cast<std::size_t>(j - 1)] = 1.0;
    // The strain e' = unit; e = e' turned back; D' e' = (D e) turned.
    const Vec4 e = turned_strain(unit, -t);
    Vec4 s{};
    kolv::MLPLY(D.v, e, s, 4);
    const Vec4 st = turned_stress(s, t);
    for (int i = 1; i <= 4; ++i) R(i, j) = st[static_cast<std::size_t>(i - 1)];
  }
  return R;
}

// The largest principal stress, in-plane or out-of-plane (tension positive).
double largest_principal(const Vec4& s) {
  return std::max((s[0] + s[1]) / 2.0 + std::hypot((s[0] - s[1]) / 2.0, s[2]), s[3]);
}

// The cut-off has no favoured axes: a point whose stress and strain increment are turned by any
// angle ends at the turned stress, in the same state, with the turned tangent. Mohr-Coulomb of phi
// 30 degrees and c 2 (C + K = 6 c cos(phi) / (3 - sin(phi)) = 4.157, M = 6 sin(phi) / (3 -
// sin(phi)) = 1.2, ECC 0.714), E 1000, nu 0.3, plane strain; the start stresses and increments are
// given in their principal axes; the tensile strength 1 lies below that of the yield surface
// (2 c cos(phi) / (1 + sin(phi)) = 2.31), so the cut-off acts on points flowing in shear too. Each
// case ends every principal stress at or below the point's limit, or cut (flag 2) with its largest
// principal stress at 0, and not beyond the yield surface. The first case by hand: the trial
// stress (-20 + 0.03 D11, -20 + 0.03 D12, 0, -20 + 0.03 D12) = (20.38, -2.692, 0, -2.692) is cut
// to (0, -2.692, 0, -2.692), inside the surface.
TEST(SoilModel, CutOffGivesTheTurnedResultAtEveryAngle) {
  MATCUR mc = material(1000.0, 0.3, 1.0, 4.157, 1.2, 0.0, 0.714);
  mc.CUTN = 100.0;
  mc.CUTS = 100.0;
  // A start state and the increments that follow it, all in the principal axes of the start.
  struct Case {
    const char* name;
    int IYLD;
    double TLIM;
    Vec4 SIG;
    std::vector<Vec4> increments;
    int expected_IYLD;
  };
  const std::array<Case, 7> cases = {{
      {"elastic point pulled past its limit, cut inside the surface", 1, 1.0, {-20, -20, 0, -20}, {{0.03, 0, 0, 0}}, 3},
      {"elastic point pulled past its limit and beyond the surface: the flow in shear ends below the limit", 1,
       1.0, {-5, -5, 0, -5}, {{0.1, -0.1, 0, 0}}, 2},
      {"point in shear flow pulled into tension", 1, 1.0, {-10, -10, 0, -10}, {{0.03, -0.1, 0, 0}, {0.1, 0.05, 0, 0.05}},
       3},
      {"point in shear flow unloading in compression", 1, 1.0, {-10, -10, 0, -10},
       {{0.03, -0.1, 0, 0}, {0, -0.01, 0, 0}}, 1},
      {"point in shear flow unloading into tension", 1, 1.0, {-10, -10, 0, -10}, {{0.03, -0.1, 0, 0}, {0, 0.1, 0, 0}},
       3},
      {"cracked point opened further inside the surface", 3, 0.0, {0, -10, 0, -8}, {{0.01, 0, 0, 0}}, 3},
      {"cracked point opened beyond the surface: the flow in shear closes the crack", 3, 0.0, {0, -30, 0, -20},
       {{0.03, -0.05, 0, 0}}, 2},
  }};
  const std::array<double, 8> degrees = {0.0, 10.0, 30.0, 45.0, 60.0, 90.0, 123.4, 200.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point base;
    base.IYLD = c.IYLD;
    base.TLIM = c.TLIM;
    base.SIG = c.SIG;
    for (const Vec4& e : c.increments) base.update(mc, e, 1);
    EXPECT_EQ(base.IYLD, c.expected_IYLD);
    if (&c == &cases[0]) {
      const double lateral = -20.0 + 0.03 * mc.D12;
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(base.SIG[i], (std::array<double, 4>{0.0, lateral, 0.0, lateral})[i], 1e-9);
      }
    }
    double scale = 0.0;
    for (double v : base.SIG) scale = std::max(scale, std::fabs(v));
    if (base.IYLD == 3) {
      EXPECT_EQ(base.TLIM, 0.0);
      EXPECT_NEAR(largest_principal(base.SIG), 0.0, 1e-9 * scale);
    } else {
      EXPECT_LE(largest_principal(base.SIG), c.TLIM);
    }
    double F = 0.0;
    Vec4 compression = base.SIG;
    kolv::CSIGN(compression);
    kolv::FORMF(mc, compression, F);
    EXPECT_LE(F, 1e-3);
    for (const double d : degrees) {
      SCOPED_TRACE(std::to_string(d) + " degrees");
      const double t = d * std::numbers::pi / 180.0;
      Point p;
      p.IYLD = c.IYLD;
      p.TLIM = c.TLIM;
      p.SIG = turned_stress(c.SIG, t);
      for (const Vec4& e : c.increments) p.update(mc, turned_strain(e, t), 1);
      EXPECT_EQ(p.IYLD, base.IYLD);
      EXPECT_EQ(p.TLIM, base.TLIM);
      const Vec4 expected = turned_stress(base.SIG, t);
      for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(p.SIG[i], expected[i], 1e-6 * scale) << i;
      const Matrix4 D = turned_tangent(base.D, t);
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p.D(i, j), D(i, j), 1e-6 * mc.D11) << i << j;
      }
    }
  }
}

}  // namespace
