// Shape functions and strain-displacement matrices of the continuum triangles and quadrilaterals:
// nodal values, partition of unity, derivatives, linear-field patch tests for every node
// arrangement, the incompatible modes and the stop on a vanishing Jacobian.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/shape_functions.hpp"

namespace {

using kolv::ElementShape;
using kolv::ShapeValues;
using kolv::StrainDisplacement;

struct Point2 {
  double x;
  double y;
};

// Natural coordinates of each local position.
constexpr std::array<Point2, 8> quad_natural = {
    {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}}};
constexpr std::array<Point2, 8> triangle_natural = {
    {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}, {0, 0}}};

// A distorted quadrilateral and a triangle, corners counter-clockwise; the mid-side nodes lie off
// the middle of their sides, so the sides are curved.
constexpr std::array<Point2, 8> quad_geometry = {
    {{2.1, 1.9}, {0.2, 1.6}, {-0.1, 0.1}, {1.8, -0.2}, {1.2, 1.85}, {0.0, 0.8}, {0.9, -0.1}, {2.0, 0.9}}};
constexpr std::array<Point2, 8> triangle_geometry = {
    {{2.0, 0.3}, {0.8, 1.9}, {0.1, 0.2}, {}, {1.45, 1.2}, {0.4, 1.0}, {1.1, 0.2}, {}}};

struct ElementKind {
  const char* name;
  bool quadrilateral;
  std::vector<int> midside;  // local positions of the mid-side nodes present
};

const std::vector<ElementKind> element_kinds = {
    {"linear triangle", false, {}},         {"triangle, node 5", false, {5}},
    {"triangle, nodes 5 and 7", false, {5, 7}}, {"six-node triangle", false, {5, 6, 7}},
    {"bilinear quadrilateral", true, {}},   {"quadrilateral, node 6", true, {6}},
    {"quadrilateral, nodes 5 and 7", true, {5, 7}}, {"quadrilateral, nodes 5, 6, 8", true, {5, 6, 8}},
    {"eight-node quadrilateral", true, {5, 6, 7, 8}},
};

// The element of a kind, with the local positions of its compact slots.
ElementShape make_element(const ElementKind& kind, std::vector<int>& positions,
                          const std::array<Point2, 8>& quad = quad_geometry) {
  ElementShape e;
  e.NEL = 7;
  positions.clear();
  const int corners = kind.quadrilateral ? 4 : 3;
  for (int p = 1; p <= corners; ++p) positions.push_back(p);
  for (int p : kind.midside) positions.push_back(p);
  const auto& geometry = kind.quadrilateral ? quad : triangle_geometry;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const auto p = static_cast<std::size_t>(positions[k] - 1);
    e.NODES[p] = 100 + positions[k];
    e.XYD(1, static_cast<int>(k) + 1) = geometry[p].x;
    e.XYD(2, static_cast<int>(k) + 1) = geometry[p].y;
  }
  e.NNODE = static_cast<int>(positions.size());
  return e;
}

std::vector<Point2> interior_points(bool quadrilateral) {
  if (quadrilateral) return {{0.0, 0.0}, {0.577, -0.577}, {-0.3, 0.8}, {0.9, 0.2}, {-0.7, -0.6}};
  return {{1.0 / 3.0, 1.0 / 3.0}, {0.6, 0.2}, {0.1, 0.7}, {0.25, 0.05}, {0.05, 0.1}};
}

class ShapeFunctions : public ::testing::Test {
 protected:
  ShapeValues shape_at(const ElementShape& e, double xi, double eta) {
    ShapeValues v;
    kolv::SHAPE(s, xi, eta, v, e, 0);
    return v;
  }
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  kolv::Solver s{console};
};

TEST_F(ShapeFunctions, EachFunctionIsOneAtItsNodeAndZeroAtTheOthers) {
  for (const ElementKind& kind : element_kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<int> positions;
    const ElementShape e = make_element(kind, positions);
    const auto& natural = kind.quadrilateral ? quad_natural : triangle_natural;
    for (std::size_t node = 0; node < positions.size(); ++node) {
      const Point2 at = natural[static_cast<std::size_t>(positions[node] - 1)];
      const ShapeValues v = shape_at(e, at.x, at.y);
      for (std::size_t k = 0; k < positions.size(); ++k) {
        EXPECT_NEAR(v.SN[k], k == node ? 1.0 : 0.0, 1e-14) << "slot " << k + 1 << " at node " << positions[node];
      }
    }
  }
}

TEST_F(ShapeFunctions, PartitionOfUnityAndDerivativesOfTheValues) {
  const double h = 1e-6;
  for (const ElementKind& kind : element_kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<int> positions;
    const ElementShape e = make_element(kind, positions);
    for (const Point2& pt : interior_points(kind.quadrilateral)) {
      const ShapeValues v = shape_at(e, pt.x, pt.y);
      double sum = 0.0;
      for (double n : v.SN) sum += n;
      EXPECT_NEAR(sum, 1.0, 1e-14);
      const ShapeValues xp = shape_at(e, pt.x + h, pt.y);
      const ShapeValues xm = shape_at(e, pt.x - h, pt.y);
      const ShapeValues ep = shape_at(e, pt.x, pt.y + h);
      const ShapeValues em = shape_at(e, pt.x, pt.y - h);
      for (std::size_t k = 0; k < positions.size(); ++k) {
        const int slot = static_cast<int>(k) + 1;
        EXPECT_NEAR(v.DSN(1, slot), (xp.SN[k] - xm.SN[k]) / (2 * h), 1e-8) << "slot " << slot;
        EXPECT_NEAR(v.DSN(2, slot), (ep.SN[k] - em.SN[k]) / (2 * h), 1e-8) << "slot " << slot;
      }
    }
  }
}

TEST_F(ShapeFunctions, ValuesOfTheQuadraticElementsAtTheirCentres) {
  std::vector<int> positions;
  // Six-node triangle at the centroid: corners -1/9, mid-side nodes 4/9.
  const ShapeValues t = shape_at(make_element(element_kinds[3], positions), 1.0 / 3.0, 1.0 / 3.0);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(t.SN[k], -1.0 / 9.0, 1e-15);
  for (std::size_t k = 3; k < 6; ++k) EXPECT_NEAR(t.SN[k], 4.0 / 9.0, 1e-15);
  // Eight-node quadrilateral at (0, 0): corners -1/4, mid-side nodes 1/2.
  const ShapeValues q = shape_at(make_element(element_kinds[8], positions), 0.0, 0.0);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(q.SN[k], -0.25);
  for (std::size_t k = 4; k < 8; ++k) EXPECT_DOUBLE_EQ(q.SN[k], 0.5);
  // Mid-side nodes 5 and 7 only: slots 5 and 6 hold N5 and N7, each corner lost half of the one
  // mid-side function beside it. At (0.5, 0.5): N1 = 9/16 - N5/2 with N5 = 1.5 * 0.75 / 2.
  const ShapeValues m = shape_at(make_element(element_kinds[6], positions), 0.5, 0.5);
  const double N5 = 1.5 * 0.75 / 2.0;
  const double N7 = 0.5 * 0.75 / 2.0;
  EXPECT_DOUBLE_EQ(m.SN[4], N5);
  EXPECT_DOUBLE_EQ(m.SN[5], N7);
  EXPECT_DOUBLE_EQ(m.SN[0], 1.5 * 1.5 / 4.0 - N5 / 2.0);
  EXPECT_DOUBLE_EQ(m.SN[1], 0.5 * 1.5 / 4.0 - N5 / 2.0);
  EXPECT_DOUBLE_EQ(m.SN[2], 0.5 * 0.5 / 4.0 - N7 / 2.0);
  EXPECT_DOUBLE_EQ(m.SN[3], 1.5 * 0.5 / 4.0 - N7 / 2.0);
  // Linear triangle: N1 = XSI, N2 = ETA, N3 = 1 - XSI - ETA.
  const ShapeValues l = shape_at(make_element(element_kinds[0], positions), 0.2, 0.3);
  EXPECT_DOUBLE_EQ(l.SN[0], 0.2);
  EXPECT_DOUBLE_EQ(l.SN[1], 0.3);
  EXPECT_NEAR(l.SN[2], 0.5, 1e-15);
}

// u = a0 + a1 x + a2 y, v = b0 + b1 x + b2 y at the nodes; the matrices must give exx = a1,
// eyy = b2, gxy = a2 + b1 and, in axisymmetric analysis, the hoop strain u/r at the point.
TEST_F(ShapeFunctions, StrainDisplacementMatricesReproduceALinearField) {
  const double a0 = 0.3, a1 = 0.02, a2 = -0.05, b0 = -0.1, b1 = 0.04, b2 = 0.07;
  for (const ElementKind& kind : element_kinds) {
    for (int KTYPE : {0, 1}) {
      SCOPED_TRACE(std::string(kind.name) + (KTYPE == 0 ? ", axisymmetric" : ", plane strain"));
      std::vector<int> positions;
      const ElementShape e = make_element(kind, positions);
      std::array<double, 16> U{};
      for (int k = 1; k <= e.NNODE; ++k) {
        const double x = e.XYD(1, k);
        const double y = e.XYD(2, k);
        U[static_cast<std::size_t>(2 * k - 2)] = a0 + a1 * x + a2 * y;
        U[static_cast<std::size_t>(2 * k - 1)] = b0 + b1 * x + b2 * y;
      }
      for (const Point2& pt : interior_points(kind.quadrilateral)) {
        StrainDisplacement b;
        kolv::BMTXC(s, e, KTYPE, pt.x, pt.y, b);
        std::array<double, 4> strain{};
        for (int row = 1; row <= 4; ++row) {
          for (int col = 1; col <= 2 * e.NNODE; ++col) {
            strain[static_cast<std::size_t>(row - 1)] += b.B(row, col) * U[static_cast<std::size_t>(col - 1)];
          }
        }
        EXPECT_NEAR(strain[0], a1, 1e-13);
        EXPECT_NEAR(strain[1], b2, 1e-13);
        EXPECT_NEAR(strain[2], a2 + b1, 1e-13);
        double x = 0.0;
        double y = 0.0;
        for (int k = 1; k <= e.NNODE; ++k) {
          x += b.SN[static_cast<std::size_t>(k - 1)] * e.XYD(1, k);
          y += b.SN[static_cast<std::size_t>(k - 1)] * e.XYD(2, k);
        }
        EXPECT_NEAR(b.YP, y, 1e-14);
        if (KTYPE == 0) {
          EXPECT_NEAR(b.RAD, x, 1e-14);
          EXPECT_NEAR(strain[3], (a0 + a1 * x + a2 * y) / x, 1e-12);
        } else {
          EXPECT_EQ(strain[3], 0.0);
        }
      }
    }
  }
}

TEST_F(ShapeFunctions, CornerMatricesUseTheCornersOnly) {
  // The eight-node quadrilateral at its corners: the four-node functions and corner columns only.
  std::vector<int> positions;
  const ElementShape e = make_element(element_kinds[8], positions);
  for (int corner = 1; corner <= 4; ++corner) {
    double xi = quad_natural[static_cast<std::size_t>(corner - 1)].x;
    double eta = quad_natural[static_cast<std::size_t>(corner - 1)].y;
    StrainDisplacement b;
    kolv::BMTXCN(s, e, 1, xi, eta, b);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(b.SN[static_cast<std::size_t>(k - 1)], k == corner ? 1.0 : 0.0);
    for (int col = 9; col <= 16; ++col) {
      for (int row = 1; row <= 4; ++row) EXPECT_EQ(b.B(row, col), 0.0);
    }
    // The corners alone reproduce a field linear in x.
    double exx = 0.0;
    for (int k = 1; k <= 4; ++k) exx += b.B(1, 2 * k - 1) * (0.5 + 2.0 * e.XYD(1, k));
    EXPECT_NEAR(exx, 2.0, 1e-13);
  }
}

// A parallelogram, where the incompatible modes pass the patch test: their strains integrate to
// zero over the element, so a constant stress does no work on them.
TEST_F(ShapeFunctions, IncompatibleModesOnAParallelogram) {
  const std::array<Point2, 8> parallelogram = {{{3.0, 2.0}, {1.0, 2.0}, {0.0, 0.0}, {2.0, 0.0}}};
  std::vector<int> positions;
  ElementShape plain = make_element(element_kinds[4], positions, parallelogram);
  ElementShape modes = plain;
  modes.NINC = 2;
  const double g = 1.0 / std::sqrt(3.0);
  std::array<double, 4> integral_x{};  // integral of B(1, col) and B(3, col) for the mode columns
  std::array<double, 4> integral_y{};
  std::array<double, 4> integral_s{};
  for (double xi : {-g, g}) {
    for (double eta : {-g, g}) {
      StrainDisplacement with;
      StrainDisplacement without;
      kolv::BMTXC(s, modes, 1, xi, eta, with);
      kolv::BMTXC(s, plain, 1, xi, eta, without);
      EXPECT_EQ(with.DET, without.DET);  // the modes do not enter the geometry
      for (int col = 1; col <= 8; ++col) {
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(with.B(row, col), without.B(row, col));
      }
      EXPECT_DOUBLE_EQ(with.SN[4], 1.0 - xi * xi);
      EXPECT_DOUBLE_EQ(with.SN[5], 1.0 - eta * eta);
      for (std::size_t c = 0; c < 4; ++c) {
        const int col = 9 + static_cast<int>(c);
        integral_x[c] += with.B(1, col) * with.DET;
        integral_y[c] += with.B(2, col) * with.DET;
        integral_s[c] += with.B(3, col) * with.DET;
      }
    }
  }
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(integral_x[c], 0.0, 1e-14);
    EXPECT_NEAR(integral_y[c], 0.0, 1e-14);
    EXPECT_NEAR(integral_s[c], 0.0, 1e-14);
  }

  // A rectangle 4 wide and 2 high (half-widths a = 2, b = 1): dP1/dx = -2 XSI/a, dP2/dy = -2 ETA/b.
  const std::array<Point2, 8> rectangle = {{{4.0, 2.0}, {0.0, 2.0}, {0.0, 0.0}, {4.0, 0.0}}};
  ElementShape r = make_element(element_kinds[4], positions, rectangle);
  r.NINC = 2;
  StrainDisplacement b;
  kolv::BMTXC(s, r, 1, 0.5, -0.25, b);
  EXPECT_DOUBLE_EQ(b.B(1, 9), -0.5);
  EXPECT_DOUBLE_EQ(b.B(3, 10), -0.5);
  EXPECT_DOUBLE_EQ(b.B(3, 9), 0.0);
  EXPECT_DOUBLE_EQ(b.B(2, 12), 0.5);
  EXPECT_DOUBLE_EQ(b.B(3, 11), 0.5);
}

class DegenerateElement : public kolv::solver_test::SolverTest {};

TEST_F(DegenerateElement, ClockwiseElementStopsTheRunNamingIt) {
  s.ERROR_TMP.open("ERROR.TMP");
  std::vector<int> positions;
  ElementShape e = make_element(element_kinds[4], positions);
  e.NEL = 12;
  std::swap(e.XYD(1, 2), e.XYD(1, 4));  // corners 2 and 4 exchanged: numbered clockwise
  std::swap(e.XYD(2, 2), e.XYD(2, 4));
  StrainDisplacement b;
  EXPECT_THROW(kolv::BMTXC(s, e, 1, 0.0, 0.0, b), kolv::StopError);
  const std::string message = "0*** Error Zero Jacobian Determinant for Element (   12)";
  EXPECT_EQ(console_text(), message + "\n PROGRAM IS TERMINATED DUE TO ERROR \n");
  EXPECT_EQ(kolv::test::lines_of(message_file()), (std::vector<std::string>{" 1", message + std::string(4, ' ')}));
  EXPECT_EQ(status(), 1);
}

TEST_F(DegenerateElement, CornerMatrixIsRetriedAtTheCentreWhereTwoCornersCoincide) {
  const std::array<Point2, 8> collapsed = {{{1.0, 2.0}, {1.0, 2.0}, {0.0, 0.0}, {2.0, 0.0}}};
  std::vector<int> positions;
  const ElementShape e = make_element(element_kinds[4], positions, collapsed);
  double xi = 1.0;
  double eta = 1.0;
  StrainDisplacement b;
  kolv::BMTXCN(s, e, 1, xi, eta, b);
  EXPECT_EQ(xi, 0.0);
  EXPECT_EQ(eta, 0.0);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(b.SN[k], 0.25);
  EXPECT_GT(b.DET, 0.0);
  // The integration points inside the element are evaluated where they are.
  kolv::BMTXC(s, e, 1, 0.5, 0.5, b);
  EXPECT_GT(b.DET, 0.0);
  EXPECT_DOUBLE_EQ(b.SN[0], 1.5 * 1.5 / 4.0);
}

TEST_F(ShapeFunctions, CornerOnTheAxisTakesTheSmallRadius) {
  const std::array<Point2, 8> on_axis = {{{2.0, 2.0}, {0.0, 2.0}, {0.0, 0.0}, {2.0, 0.0}}};
  std::vector<int> positions;
  const ElementShape e = make_element(element_kinds[4], positions, on_axis);
  double xi = -1.0;
  double eta = -1.0;
  StrainDisplacement b;
  kolv::BMTXCN(s, e, 0, xi, eta, b);
  EXPECT_EQ(b.RAD, 0.0001);
  EXPECT_DOUBLE_EQ(b.B(4, 5), 1.0 / 0.0001);
  EXPECT_EQ(b.B(4, 6), 0.0);
  EXPECT_EQ(b.B(4, 1), 0.0);
}

}  // namespace
