// Edge traction loads: the nodal forces of one row over one edge (ESURTR) against integrations by
// hand, and the element's force vector less its edge loads (ESTRS): the edge tables of triangles and
// quadrilaterals, the rows an element finds, two-node edges of an element without mid-side nodes,
// and a row that names no edge of its element.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/edge_tractions.hpp"
#include "solver/solver.hpp"

namespace {

using kolv::EdgePairs;
using kolv::EdgeVector;

// Forces in single precision from values of order 1 to 10.
constexpr double tolerance = 1e-5;

class EdgeLoads : public kolv::solver_test::SolverTest {
 protected:
  EdgeLoads() { s.CONTROL.KTYPE = 1; }

  // The forces of one row on the edge from a to b (with the mid-side node when quadratic).
  EdgePairs forces(std::array<float, 2> a, std::array<float, 2> b, bool quadratic, int KD, float a0, float a1,
                   float a2, int KH = 0, float THICK = 1.0F) {
    const EdgeVector XE = {a[0], b[0], 0.0F};
    const EdgeVector YE = {a[1], b[1], 0.0F};
    EdgePairs FE{};
    kolv::ESURTR(s, s.STEPVAR.KSTEP, XE, YE, quadratic ? 3 : 2, KH, KD, a0, a1, a2, FE, THICK);
    return FE;
  }

  // Load-time curve 1 with the values 0, 2 and 4 at the times 0, 1 and 2.
  void one_curve() {
    s.RB = {0.0F, -9.0F, 2.0F, -9.0F, 4.0F, -9.0F, 0.0F, 1.0F, 2.0F};
    s.SIZES.LDTOFF = 1;
    s.SIZES.TIMOFF = 7;
    s.SIZES.NUMLH2 = 1;
    s.SIZES.NUMSP2 = 3;
  }
};

void expect_forces(const EdgePairs& FE, const std::array<double, 6>& expected) {
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(FE[i], expected[i], tolerance) << "entry " << i + 1;
}

TEST_F(EdgeLoads, UniformPressureOnALinearEdgeGivesHalfTheLoadToEachCornerIntoTheElement) {
  // The bottom edge of an element above it, a = (3, 0) to b = (0, 0): outward is -y.
  const double p = 2.0;
  const double L = 3.0;
  expect_forces(forces({3, 0}, {0, 0}, false, 0, static_cast<float>(p), 0, 0),
                {0, p * L / 2, 0, p * L / 2, 0, 0});
}

TEST_F(EdgeLoads, UniformPressureOnAQuadraticEdgeGivesASixthToTheCornersAndTwoThirdsToTheMiddle) {
  const double p = 2.0;
  const double L = 3.0;
  expect_forces(forces({3, 0}, {0, 0}, true, 0, static_cast<float>(p), 0, 0),
                {0, p * L / 6, 0, p * L / 6, 0, 2 * p * L / 3});
}

TEST_F(EdgeLoads, UniformTractionsOfKindZeroAlongAndAcrossTheEdge) {
  // Edge a = (0, 0) to b = (0, 2): tangent +y, outward normal -x. Tangential 3, outward normal 5.
  const double L = 2.0;
  expect_forces(forces({0, 0}, {0, 2}, false, 0, 0, 3, 5), {-5 * L / 2, 3 * L / 2, -5 * L / 2, 3 * L / 2, 0, 0});
}

TEST_F(EdgeLoads, KindOneOnAnEdgeAt45DegreesLoadsByTheProjectedLengths) {
  // a = (0, 0) to b = (1, 1): y load -g per length projected onto x, x load h per length projected
  // onto y; each corner takes half of g * 1 and h * 1.
  const double g = 4.0;
  const double h = 1.5;
  const double L = std::sqrt(2.0);
  const double c = std::sqrt(0.5);
  expect_forces(forces({0, 0}, {1, 1}, false, 1, 0, static_cast<float>(h), static_cast<float>(-g)),
                {h * c * L / 2, -g * c * L / 2, h * c * L / 2, -g * c * L / 2, 0, 0});
}

TEST_F(EdgeLoads, KindOneWithAPressureAddsItNormalToTheEdge) {
  const double p = 2.0;
  expect_forces(forces({3, 0}, {0, 0}, false, 1, static_cast<float>(p), 0, -1.0F),
                {0, p * 1.5 - 1.5, 0, p * 1.5 - 1.5, 0, 0});
}

TEST_F(EdgeLoads, AxisymmetricPressureAtConstantRadiusPerRadian) {
  // a = (2, 1) to b = (2, 0) on the outer face of an element inside r = 2: outward +x.
  s.CONTROL.KTYPE = 0;
  const double p = 3.0;
  const double r = 2.0;
  const double L = 1.0;
  expect_forces(forces({2, 1}, {2, 0}, false, 0, static_cast<float>(p), 0, 0),
                {-p * r * L / 2, 0, -p * r * L / 2, 0, 0, 0});
}

TEST_F(EdgeLoads, LinearPressureOfKindTwoOnAQuadraticEdgeIsExactUnderTheTwoPointRule) {
  // Pressure 1 at a falling to 0 at b over L = 1: the integrals of the quadratic shape functions
  // times 1 - s are 1/6, 0 and 1/3; the outward normal of a = (0, 0) to b = (1, 0) is +y.
  expect_forces(forces({0, 0}, {1, 0}, true, 2, 0, 1, 0), {0, -1.0 / 6, 0, 0, 0, -1.0 / 3});
}

// Linear intensities qa at a and qb at b over a linear edge of length L: L (2 qa + qb)/6 at a and
// L (qa + 2 qb)/6 at b.
struct LinearCase {
  const char* name;
  int KD;
  std::array<float, 2> a, b;
  float a0, a1, a2;
  double qa, qb, L, projection;
  int direction;  // 0 x, 1 y, 2 along the outward normal
};

void PrintTo(const LinearCase& c, std::ostream* os) { *os << c.name; }

class LinearLoads : public EdgeLoads, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearLoads, FollowTheLinearIntegrals) {
  const LinearCase& c = GetParam();
  const EdgePairs FE = forces(c.a, c.b, false, c.KD, c.a0, c.a1, c.a2);
  const double fa = c.projection * c.L * (2 * c.qa + c.qb) / 6;
  const double fb = c.projection * c.L * (c.qa + 2 * c.qb) / 6;
  std::array<double, 6> expected{};
  if (c.direction == 2) {
    // Pressure along -n, n = (-s, c) of the edge direction.
    const double dx = (c.b[0] - c.a[0]) / c.L;
    const double dy = (c.b[1] - c.a[1]) / c.L;
    expected = {fa * dy, -fa * dx, fb * dy, -fb * dx, 0, 0};
  } else {
    expected[static_cast<std::size_t>(c.direction)] = fa;
    expected[static_cast<std::size_t>(2 + c.direction)] = fb;
  }
  expect_forces(FE, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LinearLoads,
    ::testing::Values(
        // Kinds 2 to 4: a1 at a, a2 at b.
        LinearCase{"Kind2Pressure", 2, {0, 0}, {3, 4}, 0, 1, 3, 1, 3, 5, 1, 2},
        LinearCase{"Kind3XLoadOnAnInclinedEdge", 3, {0, 0}, {3, 4}, 0, 1, 3, 1, 3, 5, 0.8, 0},
        LinearCase{"Kind4YLoadOnAnInclinedEdge", 4, {0, 0}, {3, 4}, 0, 1, 3, 1, 3, 5, 0.6, 1},
        // Kinds 5 to 7: a1 x + a0 + a2 y at the corners.
        LinearCase{"Kind5Pressure", 5, {0, 1}, {2, 1}, 1, 3, 5, 6, 12, 2, 1, 2},
        LinearCase{"Kind6XLoad", 6, {1, 0}, {1, 2}, 1, 3, 5, 4, 14, 2, 1, 0},
        LinearCase{"Kind7YLoad", 7, {0, 1}, {2, 1}, 1, 3, 5, 6, 12, 2, 1, 1}),
    [](const ::testing::TestParamInfo<LinearCase>& info) { return std::string(info.param.name); });

TEST_F(EdgeLoads, ACurveScalesTheLoadByItsValueAtTheStep) {
  one_curve();
  s.STEPVAR.KSTEP = 2;
  const double p = 2.0;
  expect_forces(forces({3, 0}, {0, 0}, false, 0, static_cast<float>(p), 0, 0, 1),
                {0, 4 * p * 1.5, 0, 4 * p * 1.5, 0, 0});
  // Curve 0: the full load at every step.
  expect_forces(forces({3, 0}, {0, 0}, false, 0, static_cast<float>(p), 0, 0, 0), {0, p * 1.5, 0, p * 1.5, 0, 0});
}

TEST_F(EdgeLoads, KindsAboveSevenAndZeroIntensitiesLoadNothing) {
  expect_forces(forces({3, 0}, {0, 0}, true, 8, 2, 1, 1), {0, 0, 0, 0, 0, 0});
  expect_forces(forces({3, 0}, {0, 0}, true, 2, 0, 0, 0), {0, 0, 0, 0, 0, 0});
}

TEST_F(EdgeLoads, ThePlaneThicknessMultipliesTheLoad) {
  expect_forces(forces({3, 0}, {0, 0}, false, 0, 2, 0, 0, 0, 0.5F), {0, 1.5, 0, 1.5, 0, 0});
}

// A three-node edge whose mid-side node the user gave: the nodal forces are the integrals over the
// parabolic edge x(z) = sum N_k(z) x_k (z from -1 at a to 1 at b) of N_i times the load per unit
// of z, worked out below as polynomials in z and integrated exactly; the program integrates them by
// Gauss points.
class CurvedEdgeLoads : public EdgeLoads {
 protected:
  EdgePairs forces(const std::array<double, 3>& XE, const std::array<double, 3>& YE, int KD, float a0, float a1,
                   float a2, int KH = 0) {
    EdgePairs FE{};
    kolv::curved_edge_forces(s, s.STEPVAR.KSTEP, {static_cast<float>(XE[0]), static_cast<float>(XE[1]), static_cast<float>(XE[2])},
                             {static_cast<float>(YE[0]), static_cast<float>(YE[1]), static_cast<float>(YE[2])}, KH,
                             KD, a0, a1, a2, FE, 1.0F);
    return FE;
  }
};

// A polynomial in z by its coefficients (from z^0), multiplied and integrated over [-1, 1].
using Polynomial = std::vector<double>;

Polynomial operator*(const Polynomial& p, const Polynomial& q) {
  Polynomial r(p.size() + q.size() - 1, 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < q.size(); ++j) r[i + j] += p[i] * q[j];
  }
  return r;
}
Polynomial operator+(Polynomial p, const Polynomial& q) {
  if (q.size() > p.size()) p.resize(q.size(), 0.0);
  for (std::size_t i = 0; i < q.size(); ++i) p[i] += q[i];
  return p;
}
Polynomial operator*(double c, Polynomial p) {
  for (double& v : p) v *= c;
  return p;
}
double integral(const Polynomial& p) {
  double total = 0.0;
  for (std::size_t k = 0; k < p.size(); k += 2) total += p[k] * 2.0 / static_cast<double>(k + 1);
  return total;
}

// The quadratic shape functions of nodes a, b, m and the interpolation of nodal values.
const std::array<Polynomial, 3> shape = {Polynomial{0.0, -0.5, 0.5}, Polynomial{0.0, 0.5, 0.5},
                                         Polynomial{1.0, 0.0, -1.0}};
Polynomial interpolated(const std::array<double, 3>& v) {
  return v[0] * shape[0] + v[1] * shape[1] + v[2] * shape[2];
}
Polynomial derivative(const Polynomial& p) {
  Polynomial d(std::max<std::size_t>(p.size(), 2) - 1, 0.0);
  for (std::size_t k = 1; k < p.size(); ++k) d[k - 1] = static_cast<double>(k) * p[k];
  return d;
}

// The closed form: (integral of N_i fx, integral of N_i fy) for each node a, b, m, with the load per
// unit of z (fx, fy).
std::array<double, 6> exact(const Polynomial& fx, const Polynomial& fy) {
  std::array<double, 6> F{};
  for (std::size_t i = 0; i < 3; ++i) {
    F[2 * i] = integral(shape[i] * fx);
    F[2 * i + 1] = integral(shape[i] * fy);
  }
  return F;
}

// An arc of radius 2 about the origin from 60 to 20 degrees (clockwise, so that the outward normal
// points away from the centre), the mid-side node on the arc at 40 degrees: x and y fall along it.
constexpr double arc_radius = 2.0;
std::array<double, 3> on_arc(double (*f)(double)) {
  const double degree = std::acos(-1.0) / 180.0;
  return {arc_radius * f(60 * degree), arc_radius * f(20 * degree), arc_radius * f(40 * degree)};
}
const std::array<double, 3> arc_x = on_arc([](double t) { return std::cos(t); });
const std::array<double, 3> arc_y = on_arc([](double t) { return std::sin(t); });

TEST_F(CurvedEdgeLoads, AGivenMidsideNodeHalfwayAlongAStraightEdgeTakesTwoThirdsOfAUniformPressure) {
  const double p = 2.0;
  const double L = 3.0;
  expect_forces(forces({3, 0, 1.5}, {0, 0, 0}, 0, static_cast<float>(p), 0, 0),
                {0, p * L / 6, 0, p * L / 6, 0, 2 * p * L / 3});
  // Linear from 1 at a to 0 at b over L = 1: 1/6, 0 and 1/3, along -n = -y.
  expect_forces(forces({0, 1, 0.5}, {0, 0, 0}, 2, 0, 1, 0), {0, -1.0 / 6, 0, 0, 0, -1.0 / 3});
}

TEST_F(CurvedEdgeLoads, AUniformPressureOnAnArcHasTheResultantOfThePressureOnItsChord) {
  // Whatever the curve, the pressure p on it adds up to p times its chord turned to the normal.
  const double p = 3.0;
  const EdgePairs FE = forces(arc_x, arc_y, 0, static_cast<float>(p), 0, 0);
  EXPECT_NEAR(FE[0] + FE[2] + FE[4], p * (arc_y[1] - arc_y[0]), tolerance);
  EXPECT_NEAR(FE[1] + FE[3] + FE[5], -p * (arc_x[1] - arc_x[0]), tolerance);
  // The arc is symmetric about 40 degrees: the mid-side node's force points to the centre, the
  // corners' forces are mirror images about that line.
  const double degree = std::acos(-1.0) / 180.0;
  EXPECT_NEAR(FE[4] * std::sin(40 * degree) - FE[5] * std::cos(40 * degree), 0.0, tolerance);
  EXPECT_LT(FE[4], 0.0);
  EXPECT_NEAR(std::hypot(FE[0], FE[1]), std::hypot(FE[2], FE[3]), tolerance);
}

// One load on the arc (or on a straight edge with its mid-side node off the middle) against the
// closed form.
struct CurvedCase {
  const char* name;
  std::array<double, 3> x, y;
  int KTYPE, KD;
  float a0, a1, a2;
  // The load per unit of z from the polynomials x(z), y(z) and their derivatives.
  std::function<std::array<Polynomial, 2>(const Polynomial& x, const Polynomial& y, const Polynomial& dx,
                                          const Polynomial& dy)>
      load;
};

void PrintTo(const CurvedCase& c, std::ostream* os) { *os << c.name; }

class CurvedKinds : public CurvedEdgeLoads, public ::testing::WithParamInterface<CurvedCase> {};

TEST_P(CurvedKinds, FollowTheIntegralsOverTheEdge) {
  const CurvedCase& c = GetParam();
  s.CONTROL.KTYPE = c.KTYPE;
  const Polynomial x = interpolated(c.x);
  const Polynomial y = interpolated(c.y);
  auto [fx, fy] = c.load(x, y, derivative(x), derivative(y));
  // In axisymmetry per radian: times the radius x.
  if (c.KTYPE == 0) {
    fx = x * fx;
    fy = x * fy;
  }
  const std::array<double, 6> expected = exact(fx, fy);
  expect_forces(forces(c.x, c.y, c.KD, c.a0, c.a1, c.a2), expected);
}

// The outward normal times ds is (-dy, dx); along the arc from 60 to 20 degrees x grows and y falls.
const Polynomial one = {1.0};
const Polynomial linear_from_a_to_b(double qa, double qb) { return {(qa + qb) / 2, (qb - qa) / 2}; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurvedKinds,
    ::testing::Values(
        CurvedCase{"UniformPressure", arc_x, arc_y, 1, 0, 3, 0, 0,
                   [](auto&, auto&, auto& dx, auto& dy) { return std::array{3.0 * dy, -3.0 * dx}; }},
        CurvedCase{"TangentialAndNormalTraction", arc_x, arc_y, 1, 0, 0, 2, 5,
                   [](auto&, auto&, auto& dx, auto& dy) {
                     return std::array{2.0 * dx + (-5.0) * dy, 2.0 * dy + 5.0 * dx};
                   }},
        CurvedCase{"Kind1ByProjectedLengthsWithAPressure", arc_x, arc_y, 1, 1, 3, 2, -4,
                   // |dy| = -dy and |dx| = dx on this arc.
                   [](auto&, auto&, auto& dx, auto& dy) {
                     return std::array{2.0 * (-1.0 * dy) + 3.0 * dy, -4.0 * dx + (-3.0) * dx};
                   }},
        CurvedCase{"Kind2LinearPressure", arc_x, arc_y, 1, 2, 0, 1, 3,
                   [](auto&, auto&, auto& dx, auto& dy) {
                     const Polynomial q = linear_from_a_to_b(1, 3);
                     return std::array{q * dy, -1.0 * (q * dx)};
                   }},
        CurvedCase{"Kind3LinearXLoad", arc_x, arc_y, 1, 3, 0, 1, 3,
                   [](auto&, auto&, auto&, auto& dy) {
                     return std::array{linear_from_a_to_b(1, 3) * (-1.0 * dy), Polynomial{0.0}};
                   }},
        CurvedCase{"Kind4LinearYLoad", arc_x, arc_y, 1, 4, 0, 1, 3,
                   [](auto&, auto&, auto& dx, auto&) {
                     return std::array{Polynomial{0.0}, linear_from_a_to_b(1, 3) * dx};
                   }},
        CurvedCase{"Kind5PressureOfThePosition", arc_x, arc_y, 1, 5, 1, 3, 5,
                   [](auto& x, auto& y, auto& dx, auto& dy) {
                     const Polynomial q = 3.0 * x + one + 5.0 * y;
                     return std::array{q * dy, -1.0 * (q * dx)};
                   }},
        CurvedCase{"Kind6XLoadOfThePosition", arc_x, arc_y, 1, 6, 1, 3, 5,
                   [](auto& x, auto& y, auto&, auto& dy) {
                     return std::array{(3.0 * x + one + 5.0 * y) * (-1.0 * dy), Polynomial{0.0}};
                   }},
        CurvedCase{"Kind7YLoadOfThePosition", arc_x, arc_y, 1, 7, 1, 3, 5,
                   [](auto& x, auto& y, auto& dx, auto&) {
                     return std::array{Polynomial{0.0}, (3.0 * x + one + 5.0 * y) * dx};
                   }},
        CurvedCase{"AxisymmetricUniformPressure", arc_x, arc_y, 0, 0, 3, 0, 0,
                   [](auto&, auto&, auto& dx, auto& dy) { return std::array{3.0 * dy, -3.0 * dx}; }},
        // A straight edge from (4, 0) to (0, 0) with the given mid-side node at x = 3: the edge is
        // the same line, but its shape functions run unevenly along it.
        CurvedCase{"StraightEdgeMidsideNodeOffTheMiddle", {4, 0, 3}, {0, 0, 0}, 1, 0, 3, 0, 0,
                   [](auto&, auto&, auto& dx, auto& dy) { return std::array{3.0 * dy, -3.0 * dx}; }}),
    [](const ::testing::TestParamInfo<CurvedCase>& info) { return std::string(info.param.name); });

TEST_F(CurvedEdgeLoads, ACurveScalesTheLoadAndKindsAboveSevenOrZeroIntensitiesLoadNothing) {
  one_curve();
  s.STEPVAR.KSTEP = 2;
  const double p = 2.0;
  expect_forces(forces({3, 0, 1.5}, {0, 0, 0}, 0, static_cast<float>(p), 0, 0, 1),
                {0, 4 * p * 0.5, 0, 4 * p * 0.5, 0, 4 * p * 2});
  expect_forces(forces(arc_x, arc_y, 8, 2, 1, 1), {0, 0, 0, 0, 0, 0});
  expect_forces(forces(arc_x, arc_y, 2, 0, 0, 0), {0, 0, 0, 0, 0, 0});
}

// ESTRS on the element of the record buffer.
class ElementEdgeLoads : public EdgeLoads {
 protected:
  // A unit square (counter-clockwise 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1)), with its mid-side nodes
  // when quadratic.
  void square(int NEL, bool midside) {
    kolv::ContinuumRecord& r = s.ELREC.continuum;
    r = {};
    r.NEL = NEL;
    r.THICK = 1.0F;
    r.NNODE = midside ? 8 : 4;
    r.XY = {0, 0, 1, 0, 1, 1, 0, 1, 0.5F, 0, 1, 0.5F, 0.5F, 1, 0, 0.5F};
    if (midside) r.MIDLST = {5, 6, 7, 8};
  }
  // The triangle 1 (0,0), 2 (1,0), 3 (0,1).
  void triangle(int NEL) {
    kolv::ContinuumRecord& r = s.ELREC.continuum;
    r = {};
    r.NEL = NEL;
    r.THICK = 1.0F;
    r.NNODE = 3;
    r.XY = {0, 0, 1, 0, 0, 1};
    r.MIDLST = {0, 0, 0, -1};
  }
  void rows(std::vector<std::array<float, 8>> table) {
    s.EDGELD.NUMEST = static_cast<int>(table.size());
    s.EDGELD.rows = std::move(table);
  }
  std::array<double, 16> loaded(int KSHAPE, float IEDGE) {
    s.ELREC.continuum.IEDGE = IEDGE;
    std::array<double, 16> P{};
    P.fill(1.0);
    kolv::ESTRS(s, s.STEPVAR.KSTEP, KSHAPE, P, s.ELREC.continuum.THICK);
    return P;
  }
};

void expect_vector(const std::array<double, 16>& P, const std::array<double, 16>& expected) {
  for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(P[i], expected[i], tolerance) << "entry " << i + 1;
}

TEST_F(ElementEdgeLoads, ATriangleBeforeAQuadrilateralEachUseTheirOwnEdgeTables) {
  // Pressure 2 on edge 3 of each: the triangle's edge 3 is corners 1 and 3 (x = 0, outward -x),
  // the square's corners 4 and 3 (y = 1, outward +y). P := P - forces.
  rows({{1, 3, 0, 0, 2, 0, 0, 0}, {2, 3, 0, 0, 2, 0, 0, 0}});
  triangle(1);
  expect_vector(loaded(2, 1), {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  square(2, false);
  expect_vector(loaded(1, 2), {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1});
}

TEST_F(ElementEdgeLoads, AnElementFindsItsRowsAmongTheFourFromItsFirstAndNoneWithoutOne) {
  // Rows 1 to 5: element 7's rows are 2, 3 and 5; row 5 lies beyond the four from row 2 but is
  // still examined (rows 2, 3, 4, 5); row 4 belongs to element 8.
  rows({{6, 1, 0, 0, 2, 0, 0, 0},
        {7, 1, 0, 0, 2, 0, 0, 0},
        {7, 2, 0, 0, 2, 0, 0, 0},
        {8, 3, 0, 0, 2, 0, 0, 0},
        {7, 4, 0, 0, 2, 0, 0, 0}});
  square(7, false);
  // Edge 1 (y = 0): +1 in y at corners 1, 2; edge 2 (x = 1): -1 in x at corners 2, 3; edge 4
  // (x = 0): +1 in x at corners 4, 1.
  expect_vector(loaded(1, 2), {0, 0, 2, 0, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Without a first row the element has no edge load.
  expect_vector(loaded(1, 0), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}

TEST_F(ElementEdgeLoads, QuadraticEdgesWhereverTheElementHasItsMidsideNode) {
  // The mid-side node takes its share whether the preprocessor made it (IQUAD 1) or the user gave it
  // on the element card (IQUAD 0, the model's nodes all numbered by the user). Before, a model
  // without the preprocessor's mid-side nodes put the whole load on the corners.
  rows({{1, 1, 0, 0, 3, 0, 0, 0}});
  for (const int IQUAD : {1, 0}) {
    SCOPED_TRACE("IQUAD " + std::to_string(IQUAD));
    s.INTRULE.IQUAD = IQUAD;
    // Eight nodes: 1/6, 1/6 and 2/3 of the load 3 (corners 1, 2 and mid-side node 5).
    square(1, true);
    expect_vector(loaded(1, 1), {1, 0.5, 1, 0.5, 1, 1, 1, 1, 1, -1, 1, 1, 1, 1, 1, 1});
    // Four nodes (a joint, or an element given without them): the whole load on the two corners.
    square(1, false);
    expect_vector(loaded(1, 1), {1, -0.5, 1, -0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  }
}

TEST_F(ElementEdgeLoads, AGivenMidsideNodeOfATriangleOrOfSomeEdgesOnlyTakesItsOwnEdgesShare) {
  // A triangle with the user's mid-side node on edge 3 (corners 3 to 1, x = 0) only, position 7,
  // compact node 4; pressure 6 on edges 1 (y = 0) and 3.
  s.INTRULE.IQUAD = 0;
  rows({{1, 1, 0, 0, 6, 0, 0, 0}, {1, 3, 0, 0, 6, 0, 0, 0}});
  kolv::ContinuumRecord& r = s.ELREC.continuum;
  r = {};
  r.NEL = 1;
  r.THICK = 1.0F;
  r.NNODE = 4;
  r.XY = {0, 0, 1, 0, 0, 1, 0, 0.5F};
  r.MIDLST = {7, 0, 0, -1};
  // Edge 1, linear: 3 in +y at corners 1 and 2. Edge 3: 1 and 4 in +x at corners 3, 1 and the
  // mid-side node.
  expect_vector(loaded(2, 1), {0, -2, 1, -2, 0, 1, -3, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}

TEST_F(ElementEdgeLoads, ARowNamingNoEdgeOfItsElementStopsTheRun) {
  for (const float edge : {4.0F, 0.0F, 5.0F}) {
    SCOPED_TRACE(edge);
    rows({{1, 1, 0, 0, 2, 0, 0, 0}, {1, edge, 0, 0, 2, 0, 0, 0}});
    triangle(1);
    EXPECT_THROW(loaded(2, 1), kolv::StopError);
    const std::string message = message_file();
    EXPECT_NE(message.find("EDGE " + std::to_string(static_cast<int>(edge)) + " IS NOT AN EDGE OF THE ELEMENT"),
              std::string::npos)
        << message;
  }
}

}  // namespace
