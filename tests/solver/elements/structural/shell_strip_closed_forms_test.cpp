// Shell strips of several elements through the beam package against closed forms, with the nodal
// loads per radian consistent with the strips' shape functions: a thin cylinder under internal
// pressure, a long cylinder under a ring load (a beam on an elastic foundation), and a simply
// supported circular plate under uniform pressure. Each runs with the elastic strip (closed-form and
// point-by-point stiffness) and the nonlinear strip on a material far from yield.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "beam_test_support.hpp"

namespace {

using kolv::BeamRecord;
using kolv::beam_test::BeamFrame;
using kolv::beam_test::FrameLoad;
using kolv::beam_test::FrameNode;

// The kernel of a run: the elastic strip needs the first main-body and bar materials elastic, the
// nonlinear strip runs on a main-body material of a large constant strength and tension limit.
struct Kernel {
  const char* name;
  bool elastic;
  float SHRK;  // the elastic strip's closed-form stiffness at or below 0
};
constexpr Kernel closed_form{"ElasticClosedForm", true, -0.8333333F};
constexpr Kernel points{"ElasticPoints", true, 0.8333333F};
constexpr Kernel nonlinear{"Nonlinear", false, 0.8333333F};

class ShellFrame : public kolv::beam_test::BeamKernelTest {
 protected:
  ShellFrame() {
    s.CONTROL.KBEAM = 3;
    s.CONTROL.NREMIT = 1;
  }
  // Main-body material 1 of modulus E and Poisson's ratio nu for the kernel; bar material 1 elastic.
  void materials(const Kernel& k, double E, double nu, double Es = 2.1e7) {
    const float e = static_cast<float>(E);
    const float n = static_cast<float>(nu);
    s.MATTAB.BMAT[1] = k.elastic ? kolv::beam_test::elastic_material(e, n)
                                 : kolv::MaterialRow{e, n, 0.0F, 0.0F, 0.0F, 1.0e7F, 1.0F, 0, 0, 1.0e7F, 0};
    s.MATTAB.RMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(Es), 0.3F);
  }
  // A strip from node i to node j: thickness t in four layers, NGPB points along the axis.
  static BeamRecord strip(int nel, int i, int j, const Kernel& k, double t, int NDOF, int NGPB) {
    BeamRecord r;
    r.NEL = nel;
    r.NODEI = i;
    r.NODEJ = j;
    r.NGPB = NGPB;
    r.NDOF9 = NDOF == 9 ? 1 : 0;
    r.MATR = 1;
    r.SHRK = k.SHRK;
    r.XOUT = r.YOUT = 1.0E30F;
    kolv::beam_test::rectangular_section(r, 1.0F, static_cast<float>(t), 4);
    return r;
  }
  // Nodes 1..n+1 along the line from (x0, y0) in steps (dx, dy), the strips between them.
  static void line(BeamFrame& frame, int n, double x0, double y0, double dx, double dy, const Kernel& k, double t,
                   int NDOF = 6, int NGPB = 3) {
    for (int i = 0; i <= n; ++i) frame.nodes.push_back({x0 + i * dx, y0 + i * dy, {0, 0, 0}});
    for (int e = 1; e <= n; ++e) frame.beams.push_back(strip(e, e, e + 1, k, t, NDOF, NGPB));
  }
};

class Kernels : public ShellFrame, public ::testing::WithParamInterface<Kernel> {};

TEST_P(Kernels, PressurisedThinCylinder) {
  // Radius 3, thickness 0.3, length 2 in four strips, internal pressure 10; the end rotations held
  // and the lower end held axially. Radial load p R per unit length: p R L/2 at the end nodes, p R L
  // between (the end moments of the strips cancel there and are held at the ends). Membrane state:
  // u = p R^2/(E t), hoop stress p R/t, hoop force p R, meridional strain -nu p R/(E t). Six freedoms
  // and two points along the axis (weights 1: the three-point weights of the rule table carry six
  // digits); the nine-freedom strip would need loads on its internal freedoms to be consistent.
  const double R = 3.0;
  const double t = static_cast<double>(0.3F);
  const double E = 2.1e6;
  const double nu = static_cast<double>(0.15F);
  const double p = 10.0;
  const double h = 0.5;
  const double tol = 1e-6;
  BeamFrame frame{s};
  materials(GetParam(), E, nu);
  line(frame, 4, R, 0.0, 0.0, h, GetParam(), t, 6, 2);
  frame.nodes.front().fixed = {0, 1, 1};
  frame.nodes.back().fixed = {0, 0, 1};
  for (int n = 1; n <= 5; ++n) frame.loads.push_back({n, 1, p * R * h * (n == 1 || n == 5 ? 0.5 : 1.0)});
  frame.run({1.0});
  const double u = p * R * R / (E * t);
  for (int n = 1; n <= 5; ++n) EXPECT_NEAR(frame.displacement(n, 1), u, tol * u) << "node " << n;
  for (int e = 1; e <= 4; ++e) {
    const kolv::BSTATE st = frame.state(e);
    for (int row = 1; row <= 2; ++row) {
      EXPECT_NEAR(st.sfor(5, row), p * R, tol * p * R) << "element " << e << ", row " << row;
      for (int point = 1; point <= 10; ++point) {
        EXPECT_NEAR(st.sptm(4, point, row), p * R / t, tol * p * R / t) << e << ", " << point << ", " << row;
        EXPECT_NEAR(st.epsm(1, point, row), -nu * p * R / (E * t), tol * nu * p * R / (E * t));
        EXPECT_NEAR(st.epsm(3, point, row), p * R / (E * t), tol * p * R / (E * t));
      }
    }
  }
}

struct RingCase {
  const char* name;
  bool hoop_bars;
  double tolerance;
};

TEST_P(Kernels, LongCylinderUnderARingLoad) {
  // The reference cylinder: radius 3, wall 0.3, Ec 2.1e6, nu 0.15, ring load P = 60 per radian. Half
  // model of 8 (beta x about 11) in strips of 0.1; at the load the rotation and the axial
  // displacement are held and P/2 acts. As a beam on an elastic foundation per radian: k = Ec t/R
  // (plus 2 Es Ah/R with hoop bars of 0.00157 per unit length at 0.07 from both faces), D = E' R t^3/12,
  // beta^4 = k/(4 D); under the load u = beta P/(2 k) and M = P/(4 beta).
  const double R = 3.0;
  const double t = 0.3;
  const double Ec = 2.1e6;
  const double nu = 0.15;
  const double Es = 2.1e7;
  const double Ah = 0.00157;
  const double P = 60.0;
  const double h = 0.1;
  for (const RingCase& c : {RingCase{"Concrete", false, 0.005}, RingCase{"HoopBars", true, 0.01}}) {
    SCOPED_TRACE(c.name);
    BeamFrame frame{s};
    materials(GetParam(), Ec, nu, Es);
    line(frame, 80, R, 0.0, 0.0, h, GetParam(), t);
    if (c.hoop_bars) {
      // Each strip holds the rings of its length, spread over six points.
      s.MATTAB.CURV[1] = {{{-0.08F, 0.0F}, {0.08F, 0.0F}, {-0.08F, static_cast<float>(Ah * h)},
                           {0.08F, static_cast<float>(Ah * h)}, {0.0F, 6.0F}}};
      for (BeamRecord& r : frame.beams) {
        r.NBAR = 5;
        r.IBAR = 1;
      }
    }
    frame.nodes.front().fixed = {0, 1, 1};
    frame.loads = {{1, 1, P / 2.0}};
    frame.run({1.0});
    const double Eprime = Ec / (1.0 - nu * nu);
    const double D = Eprime * R * t * t * t / 12.0;
    const double k = Ec * t / R + (c.hoop_bars ? 2.0 * Es * Ah / R : 0.0);
    const double beta = std::pow(k / (4.0 * D), 0.25);
    const double u = beta * P / (2.0 * k);
    const double M = P / (4.0 * beta);
    EXPECT_NEAR(frame.displacement(1, 1), u, c.tolerance * u);
    EXPECT_NEAR(std::fabs(frame.state(1).sfor(1, 1)), M, c.tolerance * M);
    // Far from the load the cylinder is at rest.
    EXPECT_LT(std::fabs(frame.displacement(81, 1)), 1e-3 * u);
  }
}

TEST_P(Kernels, SimplySupportedCircularPlate) {
  // Radius 2, thickness 0.05, E 2.1e6, nu 0.3, uniform pressure 1 downwards, in 20 horizontal strips
  // from the axis: the centre held radially and in rotation, the rim held vertically. Centre
  // deflection (5 + nu) p a^4/(64 (1 + nu) D), D = E t^3/(12 (1 - nu^2)). The stiffness is the
  // tangent of the point forces: the first solution holds the answer, the next correction is only
  // the rounding of the stored stresses (a closed form whose curvatures coupled with the wrong sign
  // would leave a correction of percents).
  const double a = 2.0;
  const double t = static_cast<double>(0.05F);
  const double E = 2.1e6;
  const double nu = static_cast<double>(0.3F);
  const double p = 1.0;
  const int n = 20;
  const double h = a / n;
  materials(GetParam(), E, nu);
  BeamFrame frame{s};
  line(frame, n, 0.0, 0.0, h, 0.0, GetParam(), t);
  frame.nodes.front().fixed = {1, 0, 1};
  frame.nodes.back().fixed = {0, 1, 0};
  // Consistent loads of q(r) = -p r per unit length: the integrals of the cubic shape functions
  // times q over each strip by the three-point Gauss rule (exact for these quartics).
  const std::array<double, 3> gx = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
  const std::array<double, 3> gw = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
  std::vector<double> force(static_cast<std::size_t>(n + 1));
  std::vector<double> moment(static_cast<std::size_t>(n + 1));
  for (int e = 0; e < n; ++e) {
    for (std::size_t g = 0; g < 3; ++g) {
      const double xi = gx[g];
      const double q = -p * (e + xi) * h * gw[g] * h;
      force[static_cast<std::size_t>(e)] += q * (1.0 - 3.0 * xi * xi + 2.0 * xi * xi * xi);
      moment[static_cast<std::size_t>(e)] += q * h * (xi - 2.0 * xi * xi + xi * xi * xi);
      force[static_cast<std::size_t>(e + 1)] += q * (3.0 * xi * xi - 2.0 * xi * xi * xi);
      moment[static_cast<std::size_t>(e + 1)] += q * h * (xi * xi * xi - xi * xi);
    }
  }
  for (int i = 0; i <= n; ++i) {
    frame.loads.push_back({i + 1, 2, force[static_cast<std::size_t>(i)]});
    frame.loads.push_back({i + 1, 3, moment[static_cast<std::size_t>(i)]});
  }
  frame.max_iterations = 2;
  frame.run({1.0});
  ASSERT_EQ(frame.corrections.size(), 2U);
  EXPECT_LT(frame.corrections[1], 1e-5 * frame.corrections[0]);
  const double D = E * t * t * t / (12.0 * (1.0 - nu * nu));
  const double w = (5.0 + nu) * p * std::pow(a, 4) / (64.0 * (1.0 + nu) * D);
  EXPECT_NEAR(frame.displacement(1, 2), -w, 0.01 * w);
}

INSTANTIATE_TEST_SUITE_P(Strips, Kernels, ::testing::Values(closed_form, points, nonlinear),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
