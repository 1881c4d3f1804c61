// The yield surface and the routines of the stress return: invariants of stresses built from their
// mean stress, deviatoric stress and Lode angle; the gradient against finite differences, meridians
// included; the drift correction, the tension cut-off and the elastic-plastic tangent.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solver/yield_surface.hpp"

namespace {

using kolv::MATCUR;
using kolv::Matrix4;
using kolv::Vec4;

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;

MATCUR material(double YTYPE, double C, double M, double K, double ECC) {
  MATCUR mc;
  mc.E = 1000.0;
  mc.NU = 0.25;
  mc.YTYPE = YTYPE;
  mc.C = C;
  mc.M = M;
  mc.K = K;
  mc.ECC = ECC;
  mc.CUTN = 1000.0;
  mc.CUTS = 1000.0;
  const double G = mc.E / (2.0 * (1.0 + mc.NU));
  const double B = mc.E / (3.0 * (1.0 - 2.0 * mc.NU));
  mc.D11 = B + 4.0 * G / 3.0;
  mc.D12 = B - 2.0 * G / 3.0;
  mc.DSH = G;
  return mc;
}

// A compression-positive stress of mean stress p, deviatoric stress q and Lode angle theta: the
// principal values p + 2q/3 cos(theta + 30 - 120 k), k = 0, 1, 2, the one of index out_of_plane
// as sz and the two others in the x-y plane, turned by the angle beta.
Vec4 stress_of(double p, double q, double theta, int out_of_plane, double beta) {
  std::array<double, 3> principal{};
  for (int k = 0; k < 3; ++k) {
    principal[static_cast<std::size_t>(k)] = p + 2.0 / 3.0 * q * std::cos(theta + (30.0 - 120.0 * k) * degree);
  }
  std::array<double, 2> in_plane{};
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    if (k != out_of_plane) in_plane[static_cast<std::size_t>(n++)] = principal[static_cast<std::size_t>(k)];
  }
  const double c = std::cos(beta);
  const double s = std::sin(beta);
  return {in_plane[0] * c * c + in_plane[1] * s * s, in_plane[0] * s * s + in_plane[1] * c * c,
          (in_plane[0] - in_plane[1]) * s * c, principal[static_cast<std::size_t>(out_of_plane)]};
}

double yield_function(const MATCUR& mc, const Vec4& s) {
  double F = 0.0;
  kolv::FORMF(mc, s, F);
  return F;
}

TEST(YieldSurface, InvariantsOfStressesOfKnownMeanStressDeviatoricStressAndLodeAngle) {
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.6);
  for (double theta_deg : {-30.0, -17.0, 0.0, 8.0, 25.0, 30.0}) {
    for (int out_of_plane : {0, 1, 2}) {
      for (double beta : {0.0, 0.3, -1.1}) {
        SCOPED_TRACE(std::to_string(theta_deg) + " " + std::to_string(out_of_plane) + " " + std::to_string(beta));
        double P = 0, Q = 0, G = 0, THETA = 0;
        kolv::INVRS(mc, stress_of(12.0, 5.0, theta_deg * degree, out_of_plane, beta), P, Q, G, THETA);
        EXPECT_NEAR(P, 12.0, 1e-13);
        EXPECT_NEAR(Q, 5.0, 1e-13);
        // Near the meridians the angle is found through asin of a value near 1, good to about
        // the square root of the rounding.
        EXPECT_NEAR(THETA, theta_deg * degree, 1e-7);
        if (theta_deg == -30.0) { EXPECT_NEAR(G, 1.0, 1e-13); }
        if (theta_deg == 30.0) { EXPECT_NEAR(G, 0.6, 1e-13); }
      }
    }
  }
  // Triaxial compression (sx > sy = sz) and extension (sx < sy = sz); a circular section has g = 1.
  double P = 0, Q = 0, G = 0, THETA = 0;
  kolv::INVRS(mc, {30.0, 10.0, 0.0, 10.0}, P, Q, G, THETA);
  EXPECT_NEAR(THETA, -30.0 * degree, 1e-7);
  EXPECT_NEAR(G, 1.0, 1e-13);
  kolv::INVRS(mc, {10.0, 30.0, 0.0, 30.0}, P, Q, G, THETA);
  EXPECT_NEAR(THETA, 30.0 * degree, 1e-7);
  EXPECT_NEAR(G, 0.6, 1e-13);
  kolv::INVRS(material(1.0, 0.0, 0.5, 10.0, 1.0), stress_of(3.0, 2.0, 11.0 * degree, 2, 0.2), P, Q, G, THETA);
  EXPECT_NEAR(G, 1.0, 1e-14);
  // Hydrostatic stress: theta 0 and g 1.
  kolv::INVRS(mc, {7.0, 7.0, 0.0, 7.0}, P, Q, G, THETA);
  EXPECT_EQ(Q, 0.0);
  EXPECT_EQ(THETA, 0.0);
  EXPECT_EQ(G, 1.0);
}

TEST(YieldSurface, MeridianFunctionsOfTheYieldTypes) {
  const Vec4 s = stress_of(4.0, 3.0, -30.0 * degree, 2, 0.0);  // g = 1
  EXPECT_NEAR(yield_function(material(0.0, 9.0, 9.0, 2.0, 0.7), s), 3.0 - (2.0 + 1.0), 1e-13);
  EXPECT_NEAR(yield_function(material(0.5, 9.0, 4.0, 2.0, 0.7), s), 3.0 - (2.0 + 5.0), 1e-13);
  EXPECT_NEAR(yield_function(material(1.0, 9.0, 4.0, 2.0, 0.7), s), 3.0 - (2.0 + 25.0), 1e-13);
  EXPECT_NEAR(yield_function(material(2.0, 9.0, 4.0, 2.0, 0.7), s), 3.0 - 2.0, 1e-13);
  // The parabolic meridian is sqrt(C) where the mean stress is not compressive.
  const Vec4 tensile = stress_of(-4.0, 3.0, -30.0 * degree, 2, 0.0);
  EXPECT_NEAR(yield_function(material(0.5, 9.0, 4.0, 2.0, 0.7), tensile), 3.0 - (2.0 + 3.0), 1e-13);
}

struct GradientCase {
  const char* name;
  MATCUR mc;
  std::vector<double> mean_stresses;
};

// Central differences of F on each component; sxy counts as one variable. The step is small
// because close to the compression meridian of a section with e near 1/2 the section turns fast.
Vec4 difference_gradient(const MATCUR& mc, const Vec4& s) {
  Vec4 a{};
  for (std::size_t i = 0; i < 4; ++i) {
    const double h = 1e-7 * std::max(1.0, std::fabs(s[i]));
    Vec4 up = s;
    Vec4 down = s;
    up[i] += h;
    down[i] -= h;
    a[i] = (yield_function(mc, up) - yield_function(mc, down)) / (up[i] - down[i]);
  }
  return a;
}

TEST(YieldSurface, GradientAgreesWithFiniteDifferencesMeridiansIncluded) {
  const std::vector<GradientCase> cases = {
      {"straight meridian, e 0.6", material(1.0, 2.0, 0.8, 5.0, 0.6), {-1.0, 3.0, 20.0}},
      {"straight meridian, e 0.8", material(1.0, 2.0, 0.8, 5.0, 0.8), {3.0, 20.0}},
      {"straight meridian, circle", material(1.0, 2.0, 0.8, 5.0, 1.0), {3.0, 20.0}},
      {"parabolic meridian, e 0.7", material(0.5, 4.0, 3.0, -1.0, 0.7), {0.5, 3.0, 20.0}},
      {"constant strength, e 0.55", material(0.0, 0.0, 0.0, 5.0, 0.55), {3.0}},
      {"other type, e 0.9", material(2.0, 0.0, 0.0, 5.0, 0.9), {-2.0, 3.0}},
  };
  const std::vector<double> lode_angles = {-30.0, -29.99, -20.0, -5.0, 0.0, 12.0, 29.9, 30.0};
  for (const GradientCase& c : cases) {
    for (double p : c.mean_stresses) {
      for (double q : {1.0, 7.0}) {
        for (double theta : lode_angles) {
          for (int out_of_plane : {0, 2}) {
            for (double beta : {0.0, 0.4}) {
              const Vec4 s = stress_of(p, q, theta * degree, out_of_plane, beta);
              SCOPED_TRACE(std::string(c.name) + ": p " + std::to_string(p) + " q " + std::to_string(q) +
                           " theta " + std::to_string(theta) + " beta " + std::to_string(beta));
              Vec4 a{};
              kolv::VECTA(c.mc, s, a);
              const Vec4 expected = difference_gradient(c.mc, s);
              for (std::size_t i = 0; i < 4; ++i) {
                ASSERT_TRUE(std::isfinite(a[i]));
                EXPECT_NEAR(a[i], expected[i], 2e-6 * (1.0 + std::fabs(expected[i]))) << "component " << i;
              }
            }
          }
        }
      }
    }
  }
}

TEST(YieldSurface, GradientIsContinuousUpToTheMeridians) {
  // Approaching each meridian by Lode angles down to 1e-11 radians away, across the band where the
  // Lode-angle term takes its limit: the gradient moves to its value on the meridian in proportion
  // to the offset (its rate of change with the Lode angle stays below 200 per radian here).
  const MATCUR mc = material(1.0, 2.0, 0.8, 5.0, 0.6);
  for (double meridian : {-30.0, 30.0}) {
    Vec4 on{};
    kolv::VECTA(mc, stress_of(10.0, 4.0, meridian * degree, 0, 0.3), on);
    const double toward = meridian < 0 ? 1.0 : -1.0;
    for (double offset : {1e-3, 1e-5, 1e-7, 1e-9, 1e-11}) {
      Vec4 near{};
      kolv::VECTA(mc, stress_of(10.0, 4.0, meridian * degree + toward * offset, 0, 0.3), near);
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(near[i], on[i], 200.0 * offset + 1e-12) << "meridian " << meridian << " offset " << offset;
      }
    }
  }
}

TEST(YieldSurface, HydrostaticStressHasOnlyThePressurePartOfTheGradient) {
  Vec4 a{};
  kolv::VECTA(material(1.0, 2.0, 0.9, 5.0, 0.6), {4.0, 4.0, 0.0, 4.0}, a);
  for (std::size_t i : {0U, 1U, 3U}) EXPECT_DOUBLE_EQ(a[i], -0.9 / 3.0);
  EXPECT_EQ(a[2], 0.0);
  // The parabolic meridian keeps its M term where h is constant (p <= 0): M / (2 sqrt(C)).
  kolv::VECTA(material(0.5, 4.0, 3.0, 1.0, 0.6), {-2.0, -2.0, 0.0, -2.0}, a);
  EXPECT_DOUBLE_EQ(a[0], -(3.0 / (2.0 * 2.0)) / 3.0);
}

TEST(YieldSurface, DriftCorrection) {
  // A circular cone (straight meridian, e = 1) without shear: one step along the gradient lands
  // on the surface. With a = 1.5 t/q - M/3 (1, 1, 0, 1), a.a = 1.5 + M^2/3 and F falls by
  // lambda (1.5 + M^2/3) for the step lambda a.
  const MATCUR cone = material(1.0, 2.0, 0.6, 5.0, 1.0);
  Vec4 s = {40.0, 10.0, 0.0, 10.0};  // p = 20, q = 30, F = 30 - (7 + 12) = 11
  kolv::DRFTA(cone, s);
  const double lambda = 11.0 / (1.5 + 0.36 / 3.0);
  const Vec4 expected = {40.0 - lambda * (1.5 * 20.0 / 30.0 - 0.2), 10.0 - lambda * (1.5 * -10.0 / 30.0 - 0.2),
                         0.0, 10.0 - lambda * (1.5 * -10.0 / 30.0 - 0.2)};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(s[i], expected[i], 1e-12);
  EXPECT_NEAR(yield_function(cone, s), 0.0, 1e-12);

  // Within 1e-4 of the surface nothing moves.
  Vec4 close = {40.0, 10.0, 0.0, 10.0};
  const MATCUR near_cone = material(1.0, 2.0 + 11.0 - 0.5e-4, 0.6, 5.0, 1.0);
  const Vec4 before = close;
  kolv::DRFTA(near_cone, close);
  EXPECT_EQ(close, before);

  // Below the apex pressure -(C + K)/M = -7/0.6 the stress goes to the apex.
  Vec4 beyond = {-20.0, -10.0, 3.0, -15.0};
  kolv::DRFTA(cone, beyond);
  const double pa = -7.0 / 0.6;
  EXPECT_EQ(beyond, (Vec4{pa, pa, 0.0, pa}));

  // A stress without a gradient (q = 0 where h does not depend on p) stays as it is.
  for (const MATCUR& flat : {material(1.0, 2.0, 0.0, 5.0, 0.8), material(2.0, 0.0, 0.0, 5.0, 0.8)}) {
    Vec4 zero{};
    kolv::DRFTA(flat, zero);
    EXPECT_EQ(zero, (Vec4{}));
  }
}

TEST(YieldSurface, ElasticFractionOfAStressPath) {
  // Pressure-independent surface q = K + 1 = 10 on the compression meridian: from q = 4 to q = 16
  // the path meets it at one half; ten bisections end at the midpoint of the last bracket.
  const MATCUR mc = material(0.0, 0.0, 0.0, 9.0, 1.0);
  double alpha = 0.0;
  kolv::SHOOT(mc, stress_of(5.0, 4.0, -30 * degree, 2, 0.0), stress_of(5.0, 16.0, -30 * degree, 2, 0.0), alpha);
  EXPECT_NEAR(alpha, 0.5, 1.0 / 1024.0);
  kolv::SHOOT(mc, stress_of(5.0, 4.0, -30 * degree, 2, 0.0), stress_of(5.0, 10.0 + 6.0 / 3.0, -30 * degree, 2, 0.0),
              alpha);
  EXPECT_NEAR(alpha, 0.75, 1.0 / 1024.0);
}

Matrix4 elastic(const MATCUR& mc) {
  Matrix4 D;
  kolv::DELAST(D, mc.D11, mc.D12, mc.DSH);
  return D;
}

TEST(TensionCutoff, NoCutBelowTheLimit) {
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  Matrix4 D = elastic(mc);
  Vec4 s = {-90.0, -50.0, 0.0, 20.0};  // tension 90 and 50, compression 20
  int IYLD = 1;
  int ICUT = 7;
  double TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 0);
  EXPECT_EQ(IYLD, 1);
  EXPECT_EQ(TLIM, 100.0);
  EXPECT_EQ(s, (Vec4{-90.0, -50.0, 0.0, 20.0}));
  EXPECT_EQ(D.v, elastic(mc).v);
}

TEST(TensionCutoff, APrincipalStressEqualToTheLimitIsCut) {
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  Matrix4 D = elastic(mc);
  Vec4 s = {-100.0, 30.0, 0.0, 20.0};
  int IYLD = 1;
  int ICUT = 0;
  double TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 1);
  EXPECT_NEAR(s[0], 0.0, 1e-12);
  // A point cut before stays cut while the stress across its crack stays at 0, or is pulled: its
  // crack is open. A compression of more than a thousandth of its largest principal stress closes
  // it.
  ASSERT_EQ(IYLD, 3);
  Vec4 unloaded = {0.0, 30.0, 0.0, 20.0};
  D = elastic(mc);
  kolv::CUTEN(IYLD, ICUT, D, unloaded, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 1);
  Vec4 pulled = {-0.01, 30.0, 0.0, 20.0};
  kolv::CUTEN(IYLD, ICUT, D, pulled, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 1);
  EXPECT_NEAR(pulled[0], 0.0, 1e-12);
  Vec4 barely = {0.02, 30.0, 0.0, 20.0};
  kolv::CUTEN(IYLD, ICUT, D, barely, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 1);
  EXPECT_NEAR(barely[0], 0.0, 1e-12);
  Vec4 closed = {0.05, 30.0, 0.0, 20.0};
  D = elastic(mc);
  kolv::CUTEN(IYLD, ICUT, D, closed, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 0);
  EXPECT_EQ(closed[0], 0.05);
  // A point never cut with a limit of 0 takes a principal stress of exactly 0 for none.
  int fresh = 1;
  double zero_limit = 0.0;
  Vec4 at_zero = {0.0, 30.0, 0.0, 20.0};
  kolv::CUTEN(fresh, ICUT, D, at_zero, 4.0, 8.0, zero_limit);
  EXPECT_EQ(ICUT, 0);
}

// Which principal directions the cut-off cuts, for principal stresses along x, y and z (tension
// positive; no shear, so the principal frame is the x-y frame): a tension counts only above 1e-6
// of the point's largest principal magnitude, so that rounding noise of a zero stress is never cut.
struct CutCase {
  const char* name;
  double TLIM;
  std::array<double, 3> tension;  // P1 (x), P2 (y), P3 (z)
  bool triggers;
  std::array<bool, 3> cut;        // the directions set to 0
};

class TensionCutoffCases : public testing::TestWithParam<CutCase> {};

TEST_P(TensionCutoffCases, CutsOnlyTensionAboveRounding) {
  const CutCase& c = GetParam();
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  constexpr double CUTN = 4.0;
  constexpr double CUTS = 8.0;
  Matrix4 D = elastic(mc);
  Vec4 s = {-c.tension[0], -c.tension[1], 0.0, -c.tension[2]};
  int IYLD = 1;
  int ICUT = 7;
  double TLIM = c.TLIM;
  kolv::CUTEN(IYLD, ICUT, D, s, CUTN, CUTS, TLIM);

  EXPECT_EQ(ICUT, c.triggers ? 1 : 0);
  EXPECT_EQ(IYLD, c.triggers ? 3 : 1);
  EXPECT_EQ(TLIM, c.triggers ? 0.0 : c.TLIM);
  // The cut directions hold 0, the others keep their stress (the second principal value is formed
  // at the rounded angle 1.5708, hence the tolerance).
  const std::array<std::size_t, 3> component = {0, 1, 3};
  for (std::size_t k = 0; k < 3; ++k) {
    const double expected = c.triggers && c.cut[k] ? 0.0 : -c.tension[k];
    EXPECT_NEAR(s[component[k]], expected, 1e-9 * (1.0 + std::fabs(expected))) << "direction " << k + 1;
  }
  EXPECT_EQ(s[2], 0.0);
  // A normal entry is divided by CUTN when either of its directions is cut, the shear entry by
  // CUTS whenever the cut-off acts; no shear coupling appears.
  const Matrix4 elastic_D = elastic(mc);
  const std::array<int, 3> index = {1, 2, 4};
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t b = 0; b < 3; ++b) {
      const bool reduced = c.triggers && (c.cut[a] || c.cut[b]);
      EXPECT_NEAR(D(index[a], index[b]), elastic_D(index[a], index[b]) / (reduced ? CUTN : 1.0), 1e-9)
          << index[a] << "," << index[b];
    }
    EXPECT_NEAR(D(index[a], 3), 0.0, 1e-9);
  }
  EXPECT_NEAR(D(3, 3), mc.DSH / (c.triggers ? CUTS : 1.0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    TensionCutoff, TensionCutoffCases,
    testing::Values(
        // The free lateral stress of a point under a vertical load of 100: zero up to rounding.
        CutCase{"RoundingNoiseAgainstCompression", 0.0, {4e-7, -100.0, -30.0}, false, {false, false, false}},
        CutCase{"ExactZeroIsNoTension", 0.0, {0.0, -100.0, -30.0}, false, {false, false, false}},
        CutCase{"SmallTensionAlone", 0.0, {1e-3, 0.0, 0.0}, true, {true, false, false}},
        CutCase{"SmallTensionAgainstCompression", 0.0, {0.01, -100.0, -30.0}, true, {true, false, false}},
        // A genuine tension is cut; the noise in the other in-plane direction is not, so the
        // out-of-plane direction is not released either.
        CutCase{"TensionBesideNoise", 0.0, {5.0, 4e-7, -100.0}, true, {true, false, false}},
        CutCase{"NoiseBesideTension", 0.0, {4e-7, 5.0, -100.0}, true, {false, true, false}},
        CutCase{"OutOfPlaneTension", 0.0, {-100.0, -30.0, 2.0}, true, {false, false, true}},
        // A positive limit: below it nothing is cut; once one principal stress reaches it every
        // tension is cut, and both in-plane directions cut release the out-of-plane one.
        CutCase{"BelowAPositiveLimit", 100.0, {90.0, 50.0, -20.0}, false, {false, false, false}},
        CutCase{"AboveAPositiveLimit", 100.0, {150.0, 50.0, -30.0}, true, {true, true, true}},
        CutCase{"EqualToAPositiveLimit", 100.0, {100.0, -30.0, -20.0}, true, {true, false, false}}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(TensionCutoff, BothInPlaneDirectionsCutReleaseTheOutOfPlaneDirection) {
  // TLIM 100, principal tensions 150 and 50: after the decision every direction is tested against
  // 0, so both are cut, and with them the compressive out-of-plane stress.
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  Matrix4 D = elastic(mc);
  Vec4 s = {-150.0, -50.0, 0.0, 30.0};
  int IYLD = 1;
  int ICUT = 0;
  double TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 4.0, 8.0, TLIM);
  EXPECT_EQ(ICUT, 1);
  EXPECT_EQ(IYLD, 3);
  EXPECT_EQ(TLIM, 0.0);
  for (double v : s) EXPECT_NEAR(v, 0.0, 1e-12);
  for (int i : {1, 2, 4}) {
    for (int j : {1, 2, 4}) EXPECT_NEAR(D(i, j), (i == j ? mc.D11 : mc.D12) / 4.0, 1e-9) << i << "," << j;
  }
  EXPECT_NEAR(D(3, 3), mc.DSH / 8.0, 1e-9);
  for (int i : {1, 2, 4}) EXPECT_NEAR(D(i, 3), 0.0, 1e-9);
}

TEST(TensionCutoff, CutOfOneDirection) {
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  Matrix4 D = elastic(mc);
  Vec4 s = {-150.0, 50.0, 0.0, 20.0};  // tension 150; compression 50 and 20
  int IYLD = 2;
  int ICUT = 0;
  double TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 4.0, 8.0, TLIM);
  EXPECT_EQ(IYLD, 2);  // a point yielding in shear keeps its state
  EXPECT_NEAR(s[0], 0.0, 1e-8);
  EXPECT_NEAR(s[1], 50.0, 1e-8);
  EXPECT_NEAR(s[2], 0.0, 1e-8);
  EXPECT_EQ(s[3], 20.0);
  EXPECT_NEAR(D(1, 1), mc.D11 / 4.0, 1e-9);
  EXPECT_NEAR(D(1, 2), mc.D12 / 4.0, 1e-9);
  EXPECT_NEAR(D(1, 4), mc.D12 / 4.0, 1e-9);
  EXPECT_NEAR(D(3, 3), mc.DSH / 8.0, 1e-9);
  EXPECT_NEAR(D(2, 2), mc.D11, 1e-9);
  EXPECT_NEAR(D(2, 4), mc.D12, 1e-9);
  EXPECT_NEAR(D(4, 4), mc.D11, 1e-9);
  EXPECT_NEAR(D(2, 1), D(1, 2), 1e-12);
}

TEST(TensionCutoff, CutInTurnedPrincipalDirections) {
  // Tension 150 along the direction at 30 degrees to x, compression 50 across it.
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  const double beta = 30.0 * degree;
  const double c = std::cos(beta);
  const double sn = std::sin(beta);
  const auto turned = [&](double t1, double t2) {  // compression positive, from tensions t1, t2
    return Vec4{-(t1 * c * c + t2 * sn * sn), -(t1 * sn * sn + t2 * c * c), -(t1 - t2) * sn * c, 10.0};
  };
  Matrix4 D = elastic(mc);
  Vec4 s = turned(150.0, -50.0);
  int IYLD = 1;
  int ICUT = 0;
  double TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 2.0, 1.0, TLIM);
  const Vec4 expected = turned(0.0, -50.0);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(s[i], expected[i], 1e-8);
  // A unit strain along the cut direction gives the halved stiffness along it and the halved
  // coupling across it: the stress components along and across the principal directions.
  const Vec4 strain = {c * c, sn * sn, 2.0 * c * sn, 0.0};
  Vec4 stress{};
  kolv::MLPLY(D.v, strain, stress, 4);
  EXPECT_NEAR(c * c * stress[0] + sn * sn * stress[1] + 2 * c * sn * stress[2], mc.D11 / 2.0, 1e-6);
  EXPECT_NEAR(sn * sn * stress[0] + c * c * stress[1] - 2 * c * sn * stress[2], mc.D12 / 2.0, 1e-6);
  EXPECT_NEAR(stress[3], mc.D12 / 2.0, 1e-6);

  // Without reduction the turned isotropic matrix is the matrix itself.
  Matrix4 same = elastic(mc);
  Vec4 again = turned(150.0, -50.0);
  TLIM = 100.0;
  kolv::CUTEN(IYLD, ICUT, same, again, 1.0, 1.0, TLIM);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(same.v[k], elastic(mc).v[k], 1e-9);
}

TEST(TensionCutoff, EqualNormalStressesTakeTheAngleOfFortyFiveDegrees) {
  const MATCUR mc = material(1.0, 0.0, 0.5, 10.0, 0.8);
  Matrix4 D = elastic(mc);
  Vec4 s = {-20.0, -20.0, -30.0, 5.0};  // tensions 20 +- 30 at 45 degrees
  int IYLD = 1;
  int ICUT = 0;
  double TLIM = 40.0;
  kolv::CUTEN(IYLD, ICUT, D, s, 1.0, 1.0, TLIM);
  // Tension 50 at 45 degrees is cut; the compression 10 across it remains.
  const double c = std::cos(0.7854);
  const double sn = std::sin(0.7854);
  EXPECT_NEAR(s[0], 10.0 * sn * sn, 1e-8);
  EXPECT_NEAR(s[1], 10.0 * c * c, 1e-8);
  EXPECT_NEAR(s[2], -10.0 * c * sn, 1e-8);
}

TEST(PlasticTangent, KeepsTheStressOnTheSurfaceAndTheReleasedStressesAtZero) {
  const MATCUR mc = material(1.0, 2.0, 0.6, 5.0, 0.7);
  const Vec4 s = stress_of(20.0, 19.0, 10.0 * degree, 2, 0.5);
  Vec4 a{};
  kolv::VECTA(mc, s, a);
  for (int KTYPE : {1, 2, 3}) {
    SCOPED_TRACE(KTYPE);
    Vec4 de = {1e-3, -2e-3, 3e-3, 5e-4};
    Matrix4 D;
    kolv::DMTRX(mc, s, de, D, KTYPE);
    for (int j = 1; j <= 4; ++j) {
      double aD = 0.0;
      for (int i = 1; i <= 4; ++i) {
        aD += a[static_cast<std::size_t>(i - 1)] * D(i, j);
        EXPECT_NEAR(D(i, j), D(j, i), 1e-9);
      }
      EXPECT_NEAR(aD, 0.0, 1e-9 * mc.D11);
    }
    Vec4 ds{};
    kolv::MLPLY(D.v, de, ds, 4);
    if (KTYPE >= 2) { EXPECT_NEAR(ds[3], 0.0, 1e-12); }
    if (KTYPE == 3) { EXPECT_NEAR(ds[1], 0.0, 1e-12); }
    if (KTYPE == 1) { EXPECT_EQ(de, (Vec4{1e-3, -2e-3, 3e-3, 5e-4})); }
  }
}

TEST(PlasticTangent, WithoutAGradientTheTangentAndTheRulesAreElastic) {
  const MATCUR mc = material(1.0, 2.0, 0.0, 5.0, 0.7);  // M = 0: no gradient at q = 0
  const Vec4 zero{};
  Matrix4 D;
  Vec4 plane_stress = {1e-3, 2e-3, 0.0, 9.0};
  kolv::DMTRX(mc, zero, plane_stress, D, 2);
  EXPECT_EQ(D.v, elastic(mc).v);
  EXPECT_DOUBLE_EQ(plane_stress[3], -0.25 / 0.75 * 3e-3);
  Vec4 uniaxial = {1e-3, 9.0, 0.0, 9.0};
  kolv::DMTRX(mc, zero, uniaxial, D, 3);
  EXPECT_DOUBLE_EQ(uniaxial[1], -0.25e-3);
  EXPECT_DOUBLE_EQ(uniaxial[3], -0.25e-3);
}

TEST(StressHelpers, ReleasedComponentsAndPrincipalStrains) {
  Vec4 s = {1.0, 2.0, 3.0, 4.0};
  kolv::CORSR(1, s);
  EXPECT_EQ(s, (Vec4{1.0, 2.0, 3.0, 4.0}));
  kolv::CORSR(2, s);
  EXPECT_EQ(s, (Vec4{1.0, 2.0, 3.0, 0.0}));
  kolv::CORSR(3, s);
  EXPECT_EQ(s, (Vec4{1.0, 0.0, 3.0, 0.0}));
  // ex 3e-4, ey -1e-4, gxy 4e-4: centre 1e-4, radius sqrt(2^2 + 2^2) 1e-4.
  const std::array<double, 3> strain = {3e-4, -1e-4, 4e-4};
  double E1 = 0.0;
  double E2 = 0.0;
  kolv::PSTRN(strain, E1, E2);
  EXPECT_NEAR(E1, 1e-4 + std::sqrt(8.0) * 1e-4, 1e-12);
  EXPECT_NEAR(E2, 1e-4 - std::sqrt(8.0) * 1e-4, 1e-12);
}

}  // namespace
