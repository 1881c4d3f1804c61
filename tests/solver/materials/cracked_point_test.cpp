// MAT2D on a cracked point (tension limit 0) pushed back into compression with shear: whatever the
// size of the increment, the point ends within or on the yield surface, with no principal stress
// above its zero limit. The surface is checked in its closed form here, not through the update's own
// yield function.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solver/soil_model.hpp"
#include "solver/yield_surface.hpp"

// A named namespace: the unity build joins this file with the other tests of the folder.
namespace cracked_point {

using kolv::MATCUR;
using kolv::Matrix4;
using kolv::Vec4;

// Friction angle 30 degrees and cohesion 10 on a straight meridian matched to Mohr-Coulomb on the
// compression meridian: M = 6 sin(phi) / (3 - sin(phi)) = 1.2, C = 6 c cos(phi) / (3 - sin(phi)) =
// 20.785. E 1e8, nu 0.2, both cut factors 1 (a cut leaves the elastic stiffness).
constexpr double phi = 30.0 * std::numbers::pi / 180.0;
constexpr double cohesion = 10.0;
constexpr double E = 1.0e8;
constexpr double nu = 0.2;

MATCUR cracking_material(double ECC) {
  MATCUR mc;
  mc.E = E;
  mc.NU = nu;
  mc.YTYPE = 1.0;
  mc.M = 6.0 * std::sin(phi) / (3.0 - std::sin(phi));
  mc.C = 6.0 * cohesion * std::cos(phi) / (3.0 - std::sin(phi));
  mc.K = 0.0;
  mc.ECC = ECC;
  mc.CUTN = 1.0;
  mc.CUTS = 1.0;
  return mc;
}

// The uniaxial compressive strength, on the compression meridian (g = 1 whatever ECC): q = s and
// p = s / 3 on q = C + M p give s = C / (1 - M / 3) = 2 c cos(phi) / (1 - sin(phi)) = 34.641.
const double fc = 2.0 * cohesion * std::cos(phi) / (1.0 - std::sin(phi));
// The yield strain: the uniaxial compressive strength over E.
const double ey = fc / E;

// Principal stresses (tension positive) of a stress (sx, sy, sxy, sz): the in-plane pair and sz.
std::array<double, 3> principal(const Vec4& s) {
  const double centre = (s[0] + s[1]) / 2.0;
  const double radius = std::hypot((s[0] - s[1]) / 2.0, s[2]);
  return {centre + radius, centre - radius, s[3]};
}

double magnitude(const Vec4& s) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::fabs(v));
  return m;
}

// The yield function over the strength, F / (C + M p), of a straight meridian with a circular section
// (ECC 1), or of a stress on the compression meridian (any ECC), from the principal stresses:
// p the mean compression, q the equivalent deviatoric stress.
double F_over_strength(const MATCUR& mc, const Vec4& s) {
  const auto P = principal(s);
  const double p = -(P[0] + P[1] + P[2]) / 3.0;
  const double q = std::sqrt(((P[0] - P[1]) * (P[0] - P[1]) + (P[1] - P[2]) * (P[1] - P[2]) +
                              (P[2] - P[0]) * (P[2] - P[0])) / 2.0);
  const double strength = mc.C + mc.M * p;
  return (q - strength) / strength;
}

// Whether the stress lies on the compression meridian: two principal stresses equal, the third more
// compressive, to 1e-9 of the largest magnitude.
bool on_compression_meridian(const Vec4& s) {
  auto P = principal(s);
  std::sort(P.begin(), P.end());
  const double tolerance = 1e-9 * std::max({std::fabs(P[0]), std::fabs(P[2]), 1.0});
  return std::fabs(P[1] - P[2]) <= tolerance;
}

// The elastic stress of the strain e (ex, ey, gxy, ez) from zero stress: plane strain and
// axisymmetry take ez as given, plane stress sets sz = 0.
Vec4 elastic_stress(const Vec4& e, int KTYPE) {
  const double G = E / (2.0 * (1.0 + nu));
  if (KTYPE == 2) {
    const double c = E / (1.0 - nu * nu);
    return {c * (e[0] + nu * e[1]), c * (e[1] + nu * e[0]), G * e[2], 0.0};
  }
  const double l = E * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const double v = e[0] + e[1] + e[3];
  return {l * v + 2.0 * G * e[0], l * v + 2.0 * G * e[1], G * e[2], l * v + 2.0 * G * e[3]};
}

// The stress with its tensile principal stresses set to 0 (the in-plane pair turned back to x, y).
Vec4 tension_cut(const Vec4& s) {
  const auto P = principal(s);
  const double a = 0.5 * std::atan2(2.0 * s[2], s[0] - s[1]);
  const double p1 = std::min(P[0], 0.0);
  const double p2 = std::min(P[1], 0.0);
  const double c = std::cos(a);
  const double n = std::sin(a);
  return {p1 * c * c + p2 * n * n, p1 * n * n + p2 * c * c, (p1 - p2) * c * n, std::min(P[2], 0.0)};
}

struct Point {
  int IYLD = 1;
  Vec4 EPS{};
  Vec4 SIG{};
  double TLIM = 1.0;  // the tensile strength of the material
  Matrix4 D;

  void update(MATCUR& mc, Vec4 DEPS, int KTYPE) { kolv::MAT2D(mc, IYLD, EPS, DEPS, SIG, KTYPE, D, 1, TLIM, 1.0); }
};

// A point pulled past its tensile strength of 1 in 200 increments totalling 5 yield strains of
// axial strain with a shear strain of 0.3 of it: it cracks and ends cut without stress.
Point cracked_point(MATCUR& mc, int KTYPE) {
  Point p;
  for (int n = 0; n < 200; ++n) p.update(mc, {5.0 * ey / 200.0, 0.0, 0.3 * 5.0 * ey / 200.0, 0.0}, KTYPE);
  return p;
}

const std::array<double, 6> sizes = {0.01, 0.3, 0.9, 3.0, 30.0, 1000.0};

// Uniaxial stress with shear (KTYPE 3). sy = sz = 0 make any shear stress a principal tension, so a
// cracked point carries no shear: under (-k ey, 0.3 k ey) it ends at sx = -min(k, 1) fc, sxy = 0, on
// the compression meridian, on the surface from k = 1 on (flowing in shear), cut below it.
TEST(CrackedPoint, UniaxialPointPushedWithShearEndsOnTheCompressionMeridianWithinTheSurface) {
  for (const double ECC : {1.0, 0.7}) {
    for (const double k : sizes) {
      SCOPED_TRACE("ECC " + std::to_string(ECC) + ", increment of " + std::to_string(k) + " yield strains");
      MATCUR mc = cracking_material(ECC);
      Point p = cracked_point(mc, 3);
      ASSERT_EQ(p.IYLD, 3);
      ASSERT_EQ(p.TLIM, 0.0);
      p.update(mc, {-k * ey, 0.0, 0.3 * k * ey, 0.0}, 3);
      EXPECT_NEAR(p.SIG[0], -std::min(k, 1.0) * fc, 1e-3 * fc);
      EXPECT_NEAR(p.SIG[1], 0.0, 1e-9 * fc);
      EXPECT_NEAR(p.SIG[2], 0.0, 1e-9 * fc);
      EXPECT_NEAR(p.SIG[3], 0.0, 1e-9 * fc);
      EXPECT_TRUE(on_compression_meridian(p.SIG));
      const double F = F_over_strength(mc, p.SIG);
      EXPECT_LE(F, 1e-3);
      if (k >= 1.0) {
        EXPECT_GE(F, -1e-3);
        EXPECT_EQ(p.IYLD, 2);
      } else {
        // Elastic inside: q = k fc, p = k fc / 3 and C = fc (1 - M / 3) give
        // F / (C + M p) = (k - 1) (1 - M / 3) / (1 - M / 3 + M k / 3).
        const double m = mc.M / 3.0;
        EXPECT_NEAR(F, (k - 1.0) * (1.0 - m) / (1.0 - m + m * k), 1e-9);
        EXPECT_EQ(p.IYLD, 3);
      }
      EXPECT_EQ(p.TLIM, 0.0);
    }
  }
}

// Plane strain and axisymmetric (KTYPE 1, 0) and plane stress (KTYPE 2) points, cracked, then pushed
// with compression and shear: increments that close the crack (every principal stress of the trial
// compressive) and increments that keep it open (a tension across it). Every end lies within the
// surface of circular section (F = q - C - M p) or on it within 1e-3 of the strength, and no
// principal stress exceeds 1e-6 of the largest stress magnitude (the zero limit of a cracked point
// up to rounding). An increment whose cut elastic trial lies beyond the surface by a tenth of the
// strength or more ends on it.
TEST(CrackedPoint, PointsPushedWithCompressionAndShearEndWithinTheSurfaceAndBelowTheZeroLimit) {
  struct Push {
    const char* name;
    Vec4 direction;  // strain per yield strain of the increment (ex, ey, gxy, ez)
  };
  const std::array<Push, 4> pushes = {{
      {"axial compression with shear", {-1.0, 0.0, 0.3, 0.0}},
      {"biaxial compression with shear: the crack closes", {-1.0, -1.0, 0.3, 0.0}},
      {"compression across the crack's trace with shear, the crack kept open", {0.5, -1.0, 0.3, 0.0}},
      {"compression with much shear", {-0.2, -1.0, 1.5, 0.0}},
  }};
  for (const int KTYPE : {0, 1, 2}) {
    for (const Push& push : pushes) {
      for (const double k : sizes) {
        SCOPED_TRACE("KTYPE " + std::to_string(KTYPE) + ", " + push.name + ", increment of " + std::to_string(k) +
                     " yield strains");
        MATCUR mc = cracking_material(1.0);
        Point p = cracked_point(mc, KTYPE);
        ASSERT_EQ(p.IYLD, 3);
        Vec4 d{};
        for (std::size_t i = 0; i < 4; ++i) d[i] = push.direction[i] * k * ey;
        p.update(mc, d, KTYPE);
        const double F = F_over_strength(mc, p.SIG);
        EXPECT_LE(F, 1e-3);
        // The cracked point starts without stress: its elastic trial is the elastic stress of the
        // increment, cut. A trial far beyond the surface ends on it.
        if (F_over_strength(mc, tension_cut(elastic_stress(d, KTYPE))) > 0.1) {
          EXPECT_GE(F, -1e-3);
        }
        const auto P = principal(p.SIG);
        for (double s : P) EXPECT_LE(s, 1e-6 * magnitude(p.SIG));
        if (KTYPE == 2) {
          EXPECT_NEAR(p.SIG[3], 0.0, 1e-9 * fc);
        }
        EXPECT_EQ(p.TLIM, 0.0);
        for (double s : p.SIG) EXPECT_TRUE(std::isfinite(s));
      }
    }
  }
}

// A plane-stress point whose crack stays open holds one principal stress at 0 and sz at 0: it is in
// uniaxial compression along the other principal direction, on the compression meridian, where the
// surface lies at fc. So its compressive principal stress ends at no more than fc, and at fc when the
// increment is beyond the surface. The increment opens the crack by 3 yield strains for each yield
// strain of compression, more than the plastic flow at fc widens it (1.5 for each: the gradient of F
// there is (0.9, -0.6, 0.9) along the crack's normal, the compression and z), so the crack stays
// open also while the point flows in shear: the stress stays at the corner of the surface and the
// cut. The increment of 1000 yield strains is taken in a bounded number of pieces, and its point
// ends within 1 % of fc of the corner (about 34.34 without shear).
TEST(CrackedPoint, PlaneStressPointWithAnOpenCrackIsInUniaxialCompressionUpToItsStrength) {
  for (const double ECC : {1.0, 0.7}) {
    for (const double shear : {0.0, 0.3}) {
      for (const double k : sizes) {
        SCOPED_TRACE("ECC " + std::to_string(ECC) + ", shear " + std::to_string(shear) + ", increment of " +
                     std::to_string(k) + " yield strains");
        MATCUR mc = cracking_material(ECC);
        Point p = cracked_point(mc, 2);
        const Vec4 d{3.0 * k * ey, -k * ey, shear * k * ey, 0.0};
        // Inside the surface the cut elastic stress: without shear sy = E (-1 + 3 nu) k ey / (1 - nu^2)
        // = -0.4167 k fc.
        const double elastic = -principal(tension_cut(elastic_stress(d, 2)))[1];
        p.update(mc, d, 2);
        const auto P = principal(p.SIG);
        const double tolerance = k <= 30.0 ? 1e-3 : 1e-2;
        EXPECT_NEAR(P[0], 0.0, k <= 30.0 ? 1e-6 * fc : tolerance * fc);
        EXPECT_NEAR(-P[1], std::min(elastic, fc), tolerance * fc);
        if (k <= 30.0) {
          EXPECT_TRUE(on_compression_meridian(p.SIG));
        }
        EXPECT_LE(F_over_strength(mc, p.SIG), 1e-3);
      }
    }
  }
}

// Where the path is monotonic, one increment ends where its pieces do: the increment as one call and
// as equal calls of a tenth of a yield strain and of one yield strain, from the cracked point, to
// 1e-3 of the strength. The paths close the crack, or leave it open with the stress on the
// compression meridian (uniaxial stress, and plane stress opened three times as much as it is
// compressed: at the corner of the surface and the cut, within 1 % for 1000 yield strains).
TEST(CrackedPoint, OneIncrementEndsWhereItsPiecesDo) {
  struct Path {
    int KTYPE;
    Vec4 direction;
    double tolerance;  // on each stress component, over the strength C + M p at the end
  };
  // In plane stress the flow of a closed crack's point is followed by the ten explicit sub-steps of
  // one call to within 2.5e-3 of its strength (the increment of 3 yield strains: sx = sy = -103.96
  // in one call, -103.74 in 30 calls), hence the wider tolerance there.
  const std::array<Path, 6> paths = {{
      {3, {-1.0, 0.0, 0.3, 0.0}, 1e-3},
      {2, {3.0, -1.0, 0.3, 0.0}, 1e-2},
      {2, {-1.0, -1.0, 0.3, 0.0}, 5e-3},
      {1, {-1.0, -1.0, 0.3, 0.0}, 1e-3},
      {1, {-1.0, 0.0, 0.3, 0.0}, 1e-3},
      {0, {-1.0, -1.0, 1.5, 0.0}, 1e-3},
  }};
  for (const Path& path : paths) {
    for (const double k : {0.3, 3.0, 30.0, 1000.0}) {
      SCOPED_TRACE("KTYPE " + std::to_string(path.KTYPE) + ", direction (" + std::to_string(path.direction[0]) + ", " +
                   std::to_string(path.direction[1]) + ", " + std::to_string(path.direction[2]) + "), " +
                   std::to_string(k) + " yield strains");
      MATCUR mc = cracking_material(1.0);
      Point whole = cracked_point(mc, path.KTYPE);
      Vec4 d{};
      for (std::size_t i = 0; i < 4; ++i) d[i] = path.direction[i] * k * ey;
      whole.update(mc, d, path.KTYPE);
      // Pieces of a tenth of a yield strain, which the update follows closely, and ten times coarser.
      for (const int pieces : {static_cast<int>(std::ceil(k / 0.1)), static_cast<int>(std::ceil(k))}) {
        Point split = cracked_point(mc, path.KTYPE);
        Vec4 piece{};
        for (std::size_t i = 0; i < 4; ++i) piece[i] = d[i] / pieces;
        for (int n = 0; n < pieces; ++n) split.update(mc, piece, path.KTYPE);
        const auto P = principal(split.SIG);
        const double strength = mc.C - mc.M * (P[0] + P[1] + P[2]) / 3.0;
        for (std::size_t i = 0; i < 4; ++i) {
          EXPECT_NEAR(whole.SIG[i], split.SIG[i], path.tolerance * strength) << "component " << i;
        }
      }
    }
  }
}

}  // namespace cracked_point
