// Embedded truss ends located in their hosts (shape functions of the host, the Newton search, the
// refused ends) and the post-buckling values of struts from the elastica table, by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver/element_input.hpp"
#include "solver_test_support.hpp"

namespace {

using Nodes8 = std::array<std::int32_t, 8>;
using Values8 = std::array<float, 8>;

float sum(const Values8& v) {
  float total = 0.0F;
  for (const float x : v) total += x;
  return total;
}

TEST(HostShapeFunctions, QuadrilateralCornersAndMidSideNodes) {
  // Eight-node quadrilateral at mid-side node 6 (-1, 0): 1 there and 0 at every other node.
  Values8 N{};
  kolv::HostDerivatives DSN{};
  kolv::QUAD_SF(-1.0F, 0.0F, N, DSN, {1, 1, 1, 1}, 8);
  EXPECT_EQ(N, (Values8{0, 0, 0, 0, 0, 1, 0, 0}));
  // Corner 1 of a five-node quadrilateral (mid-side node 7 only): compact slot 5 is node 7.
  kolv::QUAD_SF(1.0F, 1.0F, N, DSN, {0, 0, 1, 0}, 5);
  EXPECT_EQ(N, (Values8{1, 0, 0, 0, 0, 0, 0, 0}));
  kolv::QUAD_SF(0.0F, -1.0F, N, DSN, {0, 0, 1, 0}, 5);
  EXPECT_EQ(N, (Values8{0, 0, 0, 0, 1, 0, 0, 0}));
  // Derivatives of a four-node quadrilateral at (0.5, -0.5): dN1/dxi = (1 + eta)/4.
  kolv::QUAD_SF(0.5F, -0.5F, N, DSN, {0, 0, 0, 0}, 4);
  EXPECT_DOUBLE_EQ(DSN[0][0], 0.125);
  EXPECT_DOUBLE_EQ(DSN[1][0], 0.375);
  EXPECT_FLOAT_EQ(sum(N), 1.0F);
}

TEST(HostShapeFunctions, TriangleWithAndWithoutMidSideNodes) {
  Values8 N{};
  kolv::HostDerivatives DSN{};
  // Without mid-side nodes the functions are xi, eta and 1 - xi - eta.
  kolv::TRIANGLE_SF(0.2F, 0.5F, N, DSN, {0, 0, 0, -1}, 3);
  EXPECT_FLOAT_EQ(N[0], 0.2F);
  EXPECT_FLOAT_EQ(N[1], 0.5F);
  EXPECT_FLOAT_EQ(N[2], 0.3F);
  EXPECT_DOUBLE_EQ(DSN[0][2], -1.0);
  // Mid-side node 6 alone (four nodes): at (0, 0.5) it is 1 and the corners 0.
  kolv::TRIANGLE_SF(0.0F, 0.5F, N, DSN, {0, 1, 0, -1}, 4);
  EXPECT_NEAR(N[3], 1.0F, 1e-7);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(N[k], 0.0F, 1e-7) << k;
}

class HostLocation : public kolv::solver_test::SolverTest {
 protected:
  HostLocation() {
    s.ERROR_TMP.open("ERROR.TMP");
    s.ELREC.truss.NEL = 7;
  }
  // Locates node `node` (its coordinates the last of xy) in the host of the given nodes.
  Values8 locate(const std::vector<std::array<float, 2>>& xy, const Nodes8& host_nodes, int node, int host = 1) {
    X.clear();
    Y.clear();
    for (const auto& p : xy) {
      X.push_back(p[0]);
      Y.push_back(p[1]);
    }
    s.ELREC.truss.NODEI = node;
    s.ELREC.truss.NODEJ = node + 1;
    Values8 values{};
    kolv::FIND_NCOORD(s, X, Y, host, host_nodes, node, values);
    return values;
  }
  void expect_stop_with(const std::vector<std::string>& lines) {
    const std::string text = message_file();
    for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(status(), 1);
  }
  std::vector<float> X, Y;
};

const std::vector<std::array<float, 2>> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
constexpr Nodes8 square_host = {1, 2, 3, 4, 0, 0, 0, 0};

TEST_F(HostLocation, CentreOfASquareTakesAQuarterFromEachCorner) {
  auto xy = square;
  xy.push_back({1, 1});
  EXPECT_EQ(locate(xy, square_host, 5), (Values8{0.25F, 0.25F, 0.25F, 0.25F, 0, 0, 0, 0}));
}

TEST_F(HostLocation, EndOnACornerTakesThatCornerOnly) {
  auto xy = square;
  xy.push_back({2, 2});
  const Values8 v = locate(xy, square_host, 5);
  const Values8 expected = {0, 0, 1, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(v[k], expected[k], 1e-6) << "position " << k + 1;
}

TEST_F(HostLocation, CentroidOfATriangleTakesAThirdFromEachCorner) {
  const Values8 v = locate({{0, 0}, {3, 0}, {0, 3}, {1, 1}}, {1, 2, 3, 0, 0, 0, 0, 0}, 4);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(v[k], 1.0F / 3.0F, 1e-6) << "position " << k + 1;
  for (std::size_t k = 3; k < 8; ++k) EXPECT_EQ(v[k], 0.0F);
}

TEST_F(HostLocation, SixNodeTriangleKeepsItsPositions) {
  // Corners (0, 0), (4, 0), (0, 4) and the mid-points of the sides 1-2, 2-3, 3-1. The point (1, 1)
  // has the area coordinates 0.5 (corner 1), 0.25 (corner 2), 0.25 (corner 3).
  const Values8 v =
      locate({{0, 0}, {4, 0}, {0, 4}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {1, 2, 3, 0, 4, 5, 6, 0}, 7);
  const Values8 expected = {0.0F, -0.125F, -0.125F, 0.0F, 0.5F, 0.25F, 0.5F, 0.0F};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(v[k], expected[k], 1e-6) << "position " << k + 1;
  EXPECT_EQ(v[3], 0.0F);
  EXPECT_EQ(v[7], 0.0F);
}

TEST_F(HostLocation, DistortedEightNodeQuadrilateralGivesBackThePoint) {
  // Corners and curved sides; the end is the image of the natural point (0.3, -0.2).
  const std::vector<std::array<float, 2>> nodes = {{4.0F, 3.8F},  {-0.3F, 3.0F}, {0.0F, 0.0F}, {4.5F, 0.5F},
                                                   {1.9F, 3.75F}, {-0.5F, 1.4F}, {2.3F, 0.1F}, {4.5F, 2.2F}};
  Values8 N{};
  kolv::HostDerivatives DSN{};
  kolv::QUAD_SF(0.3F, -0.2F, N, DSN, {1, 1, 1, 1}, 8);
  double x = 0.0, y = 0.0;
  for (std::size_t k = 0; k < 8; ++k) {
    x += N[k] * static_cast<double>(nodes[k][0]);
    y += N[k] * static_cast<double>(nodes[k][1]);
  }
  auto xy = nodes;
  xy.push_back({static_cast<float>(x), static_cast<float>(y)});
  const Values8 v = locate(xy, {1, 2, 3, 4, 5, 6, 7, 8}, 9);
  EXPECT_NEAR(sum(v), 1.0F, 1e-6);
  double xb = 0.0, yb = 0.0;
  for (std::size_t k = 0; k < 8; ++k) {
    xb += v[k] * static_cast<double>(nodes[k][0]);
    yb += v[k] * static_cast<double>(nodes[k][1]);
    EXPECT_NEAR(v[k], N[k], 1e-5) << "position " << k + 1;
  }
  EXPECT_NEAR(xb, x, 1e-6 * 5.0);
  EXPECT_NEAR(yb, y, 1e-6 * 5.0);
}

TEST_F(HostLocation, EndOutsideItsHostEndsTheRun) {
  auto xy = square;
  xy.push_back({3, 1});
  EXPECT_THROW(locate(xy, square_host, 5), kolv::StopError);
  expect_stop_with({" ERROR, TRUSS END OUTSIDE ITS HOST ELEMENT", " TRUSS 7, END I (NODE 5), HOST ELEMENT 1"});
}

TEST_F(HostLocation, EndOutsideATriangleEndsTheRun) {
  // Inside the triangle's bounding box but beyond its long side.
  s.ELREC.truss.NODEI = 1;
  X = {0, 3, 0, 2};
  Y = {0, 0, 3, 2};
  Values8 values{};
  EXPECT_THROW(kolv::FIND_NCOORD(s, X, Y, 4, {1, 2, 3, 0, 0, 0, 0, 0}, 4, values), kolv::StopError);
  expect_stop_with({" TRUSS 7, END J (NODE 4), HOST ELEMENT 4"});
}

TEST_F(HostLocation, EndOnTheEdgeOfItsHostIsTaken) {
  auto xy = square;
  xy.push_back({2, 0.5F});
  const Values8 v = locate(xy, square_host, 5);
  EXPECT_NEAR(v[0] + v[3], 0.0F, 1e-6);
  EXPECT_NEAR(v[1], 0.75F, 1e-6);
  EXPECT_NEAR(v[2], 0.25F, 1e-6);
}

TEST_F(HostLocation, ZeroJacobianEndsTheRunWithItsMessage) {
  // Corners on one line.
  EXPECT_THROW(locate({{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {1, 2, 3, 0, 0, 0, 0, 0}, 4, 3), kolv::StopError);
  expect_stop_with({" ERROR, ZERO JACOBIAN FOR ELEMENT =      3", " DETERMINANT OF JACOBIAN = ",
                    " INTEGRATION POINT NO    =  1"});
  const auto lines = kolv::test::lines_of(console_text());
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[0], " ERROR, ZERO JACOBIAN FOR ELEMENT =      3");
  EXPECT_EQ(lines[1].rfind("  DETERMINANT OF JACOBIAN =  0", 0), 0U) << lines[1];
}

TEST_F(HostLocation, HostWithoutACornerEndsTheRun) {
  auto xy = square;
  xy.push_back({1, 1});
  EXPECT_THROW(locate(xy, {1, 0, 3, 4, 0, 0, 0, 0}, 5), kolv::StopError);
  expect_stop_with({" ERROR, HOST ELEMENT WITHOUT CORNER 2", " TRUSS 7, END I (NODE 5), HOST ELEMENT 1"});
}

// LPOST on a strut of E 2000, I 0.5, A 1.5, length 10 and extreme fibre 0.8: the fibre stress at
// table row i is s(i) = Z(i) e + Y(i) f with e = YMAX E/L and f = I E/(A L^2).
class StrutSetUp : public kolv::solver_test::SolverTest {
 protected:
  StrutSetUp() {
    kolv::TrussRecord& r = s.ELREC.truss;
    r.E = 2000.0F;
    r.I = 0.5F;
    r.A = 1.5F;
    r.XL0 = 10.0F;
    r.YMAX = 0.8F;
  }
  double e() const { return 0.8 * 2000.0 / 10.0; }
  double f() const { return 0.5 * 2000.0 / (1.5 * 100.0); }
  double fibre(double Y, double Z) const { return Z * e() + Y * f(); }
  void set_up(double SIGYC) {
    s.ELREC.truss.SIGYC = static_cast<float>(SIGYC);
    kolv::LPOST(s);
  }
};

TEST_F(StrutSetUp, YieldAtATableRowTakesThatRow) {
  set_up(fibre(10.2200874441, 1.65483055846));  // row 31
  EXPECT_NEAR(s.ELREC.truss.XPB, 0.068294276795, 1e-5);
  EXPECT_NEAR(s.ELREC.truss.SIGPB / (f() * 10.2200874441), 1.0, 1e-5);
}

TEST_F(StrutSetUp, YieldBelowTheSecondRowInterpolatesOnTheFirstInterval) {
  const double s1 = fibre(9.86960440109, 0.0);
  const double s2 = fibre(9.86998426447, 0.0548314947785);
  set_up(s1 + 0.25 * (s2 - s1));
  EXPECT_NEAR(s.ELREC.truss.XPB, 0.25 * 7.69730867863E-05, 1e-9);
  EXPECT_NEAR(s.ELREC.truss.SIGPB / (f() * (9.86960440109 + 0.25 * (9.86998426447 - 9.86960440109))), 1.0, 1e-6);
}

TEST_F(StrutSetUp, FibreThatNeverYieldsTakesTheLastButOneRow) {
  set_up(2.0 * fibre(21.5854481679, 8.42143773945));
  EXPECT_FLOAT_EQ(s.ELREC.truss.XPB, static_cast<float>(0.990898083502));
  EXPECT_FLOAT_EQ(s.ELREC.truss.SIGPB, static_cast<float>(f() * 21.2632653534));
}

}  // namespace
