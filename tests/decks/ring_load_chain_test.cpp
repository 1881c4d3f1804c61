// The cylinder under a ring load (case 1 of the reference program: plain concrete, R = 3 m,
// t = 0.3 m) as a user's continuum deck through DkolvQ7, MervaQ7 and KolvQ7, compared with the
// curves "U_1.dat" and "M_1.dat" that Ringcalc writes beside it.
//
// The model: axisymmetric, the wall from r = 2.85 to 3.15 m in eight-node quadrilaterals (corner
// nodes in the deck, mid-side nodes added by the preprocessor), four across the wall and 0.05 m
// long, a half model 6 m long whose loaded section is the symmetry plane (axial displacement fixed
// there). The solver integrates an axisymmetric element per radian (volume factor r dA, no 2 pi), so
// a nodal load is a force per radian, as the reference program's ring load P is; the symmetry
// section carries P/2, spread over its five corner nodes in the shares 1/8, 1/4, 1/4, 1/4, 1/8.
//
// The thin-wall closed form leaves out the shear deformation of the wall (t/R = 0.1; the decay
// length 1/beta = 0.72 m against t = 0.3 m). The same foundation beam with the wall's shear flexibility
// (shear stiffness 5/6 G R t per radian) is solved here in closed form; it departs from the thin
// form by +5.9% of Umax under the load, at most 1.6% of Umax from 0.25 m on and at most 1.5% of
// Mmax in moment between 0.25 and 1.5 m. So the chain must meet the thin form within the bounds
// those departures allow, and its own departure from the thin form must be the shear deformation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../reference/reference_files.hpp"
#include "../solver/result_files.hpp"
#include "chain_fixture.hpp"

namespace {

using kolv::test::CurvePoint;

constexpr double R = 3.0;        // mid-surface radius
constexpr double t = 0.3;        // wall thickness
constexpr double Ec = 2.1e6;     // concrete
constexpr double nu = 0.15;
constexpr int across = 4;        // elements across the wall
constexpr int along = 120;       // elements along the half model
constexpr double length = 0.05;  // element length along the axis

// The infinite beam on an elastic foundation with shear deformation, per radian: bending
// stiffness D, foundation modulus k, shear stiffness S, ring load P at x = 0. With w the
// deflection (in the direction of the load) and psi the rotation of the section,
// S (w' - psi)' = k w and D psi'' + S (w' - psi) = 0, so D w'''' - (k D/S) w'' + k w = 0 with the
// decaying roots exp(-lambda x), lambda^2 = k/2S + i sqrt(k/D - (k/2S)^2). The symmetry section
// has psi(0) = 0 and carries the shear -P/2. As S grows it tends to the thin closed form.
class ShearFlexibleBeam {
 public:
  ShearFlexibleBeam(double D, double k, double S, double P) : D_(D) {
    const double a = k / (2 * S);
    lambda_ = std::sqrt(std::complex<double>(a, std::sqrt(k / D - a * a)));
    f_ = S * lambda_ / (D * lambda_ * lambda_ - S);  // psi = f w, root by root
    // w = 2 Re(c e^(-lambda x)) with Re(f c) = 0 (psi(0) = 0) and 2 S Re(-lambda c) = -P/2.
    s_ = -P / (4 * D * std::imag(lambda_ * lambda_));
  }
  double deflection(double x) const { return 2 * s_ * std::real(i_ * std::exp(-lambda_ * x) / f_); }
  double moment(double x) const { return 2 * D_ * s_ * std::real(i_ * lambda_ * std::exp(-lambda_ * x)); }

 private:
  double D_;
  std::complex<double> lambda_, f_;
  double s_ = 0;
  static constexpr std::complex<double> i_{0, 1};
};

// The wall's shear stiffness per radian: 5/6 of G times the section R t (the shear coefficient of
// the parabolic shear flow across a rectangular section).
double shear_stiffness() { return 5.0 / 6.0 * Ec / (2 * (1 + nu)) * R * t; }

// What shear deformation adds to the thin closed form at x, in the terms of the curve files: the
// outward displacement in mm, and the moment with the sign of "M_1.dat" (-D w'' with w outward).
struct ShearTerms {
  double u_mm = 0;
  double m = 0;
};
ShearTerms shear_terms(double x) {
  const kolv::test::ClosedForm thin = kolv::test::closed_form(1);
  const ShearFlexibleBeam beam(thin.D, thin.k, shear_stiffness(), kolv::test::ring_load);
  const double bx = thin.beta * x;
  const double w_thin = thin.w0 * std::exp(-bx) * (std::cos(bx) + std::sin(bx));
  const double m_thin = thin.M0 * std::exp(-bx) * (std::cos(bx) - std::sin(bx));
  return {-1000 * (beam.deflection(x) - w_thin), -(beam.moment(x) - m_thin)};
}

TEST(ShearFlexibleFoundationBeam, TendsToTheThinClosedFormAndCarriesTheLoad) {
  const kolv::test::ClosedForm thin = kolv::test::closed_form(1);
  const double P = kolv::test::ring_load;
  const ShearFlexibleBeam stiff(thin.D, thin.k, 1e6 * shear_stiffness(), P);
  EXPECT_NEAR(stiff.deflection(0), thin.w0, 1e-5 * thin.w0);
  EXPECT_NEAR(stiff.moment(0), thin.M0, 1e-5 * thin.M0);
  EXPECT_NEAR(stiff.deflection(1.0) / thin.w0,
              std::exp(-thin.beta) * (std::cos(thin.beta) + std::sin(thin.beta)), 1e-5);
  // The wall: the foundation carries the load (2 k times the integral of w over a half, Simpson's
  // rule to 12 m), and the shear deformation adds about 6% under the load.
  const ShearFlexibleBeam wall(thin.D, thin.k, shear_stiffness(), P);
  const int n = 2400;
  const double h = 12.0 / n;
  double integral = wall.deflection(0) + wall.deflection(12.0);
  for (int j = 1; j < n; ++j) integral += (j % 2 ? 4 : 2) * wall.deflection(j * h);
  EXPECT_NEAR(2 * thin.k * integral * h / 3, P, 1e-6 * P);
  EXPECT_NEAR(wall.deflection(0) / thin.w0, 1.06, 0.01);
}

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE) && \
    defined(KOLV_REFERENCE_EXE)

using kolv::test::PreprocessorToSolver;
using kolv::test::TempProject;

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// The user's mesh file: node (i, j) at radius 2.85 + 0.075 i and height 0.05 j is node
// 5 j + i + 1; the symmetry section j = 0 is held axially. Elements counter-clockwise.
std::string mesh_file() {
  const auto node = [](int i, int j) { return j * (across + 1) + i + 1; };
  std::string text = "Cylinder under a ring load: mesh\nhalf model, symmetry plane at y = 0\n";
  text += std::to_string((across + 1) * (along + 1)) + " " + std::to_string(across * along) + " 0 0\n";
  text += "Nodes\n NODE  IDX  IDY  IDT  IEX  IEY            X            Y\n";
  for (int j = 0; j <= along; ++j) {
    for (int i = 0; i <= across; ++i) {
      text += std::to_string(node(i, j)) + " 0 " + (j == 0 ? "1" : "0") + " 1 1 1 " +
              number(R - t / 2 + t / across * i) + " " + number(length * j) + "\n";
    }
  }
  text += "Continuum elements\n  NEL   I1   I2   I3   I4   M5   M6   M7   M8 MATC   THIC    DEN\n";
  int element = 0;
  for (int j = 0; j < along; ++j) {
    for (int i = 0; i < across; ++i) {
      text += std::to_string(++element) + " " + std::to_string(node(i, j)) + " " + std::to_string(node(i + 1, j)) +
              " " + std::to_string(node(i + 1, j + 1)) + " " + std::to_string(node(i, j + 1)) +
              " 0 0 0 0 1 1.0 0.0\n";
    }
  }
  return text;
}

// The data file: linear, one step, mid-side nodes; axisymmetric; the half ring load inward on the
// corner nodes of the symmetry section; step 1 printed.
std::string data_file() {
  const double half_load = kolv::test::ring_load / 2;
  const double shares[across + 1] = {0.125, 0.25, 0.25, 0.25, 0.125};
  std::string text =
      "* 1.1  run kind\n1\n* 2  title\nCylinder under a ring load, case 1\n"
      "* 3.1.1  NLOPT  NSTEP  output interval  quadratic  DEMAX\n0 1 1 1 0.0\n"
      "* 3.1.2  NSUBMAX  -  NITER  scheme  TOL\n1 1 1 0 0.001\n* 3.1.2  IRANGE  ITEMP\n0 0\n"
      "* 4.1  NUMNP\n" +
      std::to_string((across + 1) * (along + 1)) + "\n* 5.1  NCONT\n" + std::to_string(across * along) +
      "\n* 5.2.1  KTYPE  -  INCOMP\n0 0 0\n* 5.2.2  NKOTYP\n0\n* 5.3.1\n1\n* 5.3.2.1  material  MODELNO  -  copy\n"
      "1 1 0.0 0\n* 5.3.2.2  E  nu  W\n" +
      number(Ec) + " " + number(nu) +
      " 0.0\n* 5.5.1  NUMEST\n0\n* 6.1\n0\n* 7.1\n0\n* 8.1\n0\n* 9.1\n0 0.0 0.0\n* 10.1  NLOAD\n" +
      std::to_string(across + 1) + "\n* 10.2  node, x, curve 1, force per radian\n";
  for (int i = 0; i <= across; ++i) {
    text += std::to_string(i + 1) + " 1 1 " + number(-half_load * shares[i]) + "\n";
  }
  text += "* 10.3  NUMLH  NUMSP\n1 3\n0.0 0.0\n1.0 1.0\n2.0 1.0\n* 10.5.1\n0\n* 10.6.1\n0\n* 10.7.1\n1\n1\n";
  return text;
}

// One integration point of the printed stress file, where it lies.
struct StressAt {
  double r = 0;
  double y = 0;
  double weight = 0;  // Gauss weight times the Jacobian of the element at the point
  std::array<double, 4> stress{};
};

class RingLoadedCylinder : public PreprocessorToSolver {
 protected:
  void SetUp() override {
    PreprocessorToSolver::SetUp();
    TempProject::write(project.project() / "model.msh", mesh_file());
    TempProject::write(project.project() / "model.dat", data_file());
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(solve());
    const auto reference = kolv::test::run_program(KOLV_REFERENCE_EXE, project.work(), project.kolv_root());
    ASSERT_EQ(reference.exit_status, 0) << reference.err;
    u = kolv::test::read_curve(project.work() / "U_1.dat");
    m = kolv::test::read_curve(project.work() / "M_1.dat");
    ASSERT_EQ(u.size(), 101U);
    ASSERT_EQ(m.size(), 101U);
    Umax = std::fabs(u[0].value);
    Mmax = std::fabs(m[0].value);
    input = solver_input();
  }

  // The radial displacement (mm) of the mid-surface node at the height of every curve point, from
  // "..\DISPLT.DAT"; the nodes are found by their coordinates in the solver input.
  std::vector<double> mid_surface_displacements() {
    std::vector<kolv::test::DisplacementStep> steps;
    EXPECT_NO_THROW(steps = kolv::test::read_displacement_file(project.project() / "DISPLT.DAT"));
    EXPECT_EQ(steps.size(), 1U);
    if (steps.empty()) return {};
    std::map<long, int> at_height;  // height in units of 1e-5 m -> input node number
    const std::vector<int> numbers = kolv::test::input_numbers(input);
    for (std::size_t k = 0; k < input.nodes.size(); ++k) {
      if (std::fabs(input.nodes[k].x - R) < 1e-5) at_height[std::lround(input.nodes[k].y * 1e5)] = numbers[k + 1];
    }
    std::vector<double> radial;
    for (const CurvePoint& p : u) {
      const auto found = at_height.find(std::lround(p.x * 1e5));
      EXPECT_NE(found, at_height.end()) << "no mid-surface node at x = " << p.x;
      if (found == at_height.end()) return {};
      radial.push_back(1000 * steps[0].nodes.at(static_cast<std::size_t>(found->second - 1))[0]);
    }
    return radial;
  }

  // The stresses of "..\CONTSS.DAT" at their points. The eight-node elements are rectangles with
  // straight sides, so the point (i, j) of the 2 x 2 Gauss rule lies where the corner functions put
  // the natural point (g_i, g_j), g = -+1/sqrt(3), with corners 1 to 4 at (1, 1), (-1, 1), (-1, -1),
  // (1, -1) in the order of the solver input (counter-clockwise, kept by the solver as given).
  std::vector<StressAt> integration_points() {
    std::vector<kolv::test::StressStep> steps;
    EXPECT_NO_THROW(steps = kolv::test::read_stress_file(project.project() / "CONTSS.DAT"));
    EXPECT_EQ(steps.size(), 1U);
    if (steps.empty()) return {};
    EXPECT_EQ(steps[0].elements.size(), input.continuum.size());
    const double g[2] = {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
    const double corner_xi[4] = {1, -1, -1, 1}, corner_eta[4] = {1, 1, -1, -1};
    std::vector<StressAt> points;
    for (std::size_t e = 0; e < input.continuum.size() && e < steps[0].elements.size(); ++e) {
      const auto& element = input.continuum[e];
      EXPECT_EQ(std::count_if(element.integers.begin() + 1, element.integers.begin() + 9, [](int n) { return n > 0; }),
                8)
          << "element " << e + 1 << " has no mid-side nodes";
      EXPECT_EQ(element.integers[10], 2);  // 2 x 2 stress points
      EXPECT_EQ(element.integers[11], 2);  // 2 x 2 Gauss rule
      double xr[4], yr[4];
      for (std::size_t c = 0; c < 4; ++c) {
        const auto& node = input.nodes.at(static_cast<std::size_t>(element.integers[c + 1] - 1));
        xr[c] = node.x;
        yr[c] = node.y;
      }
      const double area = ((xr[0] - xr[2]) * (yr[1] - yr[3]) - (xr[1] - xr[3]) * (yr[0] - yr[2])) / 2;
      EXPECT_GT(area, 0.0) << "element " << e + 1 << " is not counter-clockwise";
      const auto& printed = steps[0].elements[e].points;
      EXPECT_EQ(printed.size(), 4U);
      for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
          StressAt p;
          for (std::size_t c = 0; c < 4; ++c) {
            const double N = (1 + corner_xi[c] * g[i]) * (1 + corner_eta[c] * g[j]) / 4;
            p.r += N * xr[c];
            p.y += N * yr[c];
          }
          p.weight = area / 4;  // weights 1 x 1, Jacobian area/4 of a rectangle
          p.stress = printed.at(2 * i + j).stress;
          points.push_back(p);
        }
      }
    }
    return points;
  }

  std::vector<CurvePoint> u, m;
  double Umax = 0, Mmax = 0;
  kolv::test::SolverInput input;
};

// Mid-surface radial displacements against "U_1.dat" at the 101 curve points (0 to 5 m).
// - Everywhere within 10% of Umax, and within 2% of Umax from 0.25 m on: the shear deformation that
//   the thin form leaves out accounts for 5.9% under the load and at most 1.6% from 0.25 m on.
// - The departure from "U_1.dat" is that shear deformation: it matches the shear-flexible closed
//   form within 0.5% of Umax at every point, under the load included. What remains is the thick
//   wall's own departure from a beam (ring stiffness Ec ln(3.15/2.85) in place of Ec t/R, +0.08%;
//   the load spread evenly over the section, where the shear coefficient 5/6 assumes the parabolic
//   shear flow; measured 0.26% under the load, unchanged within 0.1% on a mesh of half the size) and
//   the five printed digits (1e-5 mm, 0.005%).
TEST_F(RingLoadedCylinder, MidSurfaceDisplacementsFollowTheFoundationBeamAndItsShearDeformation) {
  const std::vector<double> radial = mid_surface_displacements();
  ASSERT_EQ(radial.size(), u.size());
  for (std::size_t n = 0; n < u.size(); ++n) {
    const double x = u[n].x;
    SCOPED_TRACE("x = " + std::to_string(x));
    const double difference = radial[n] - u[n].value;
    EXPECT_LE(std::fabs(difference), 0.10 * Umax);
    if (x >= 0.25 - 1e-5) {
      EXPECT_LE(std::fabs(difference), 0.02 * Umax);
    }
    EXPECT_NEAR(difference, shear_terms(x).u_mm, 0.005 * Umax);
  }
  // Under the load the wall gives about 6% more than the thin form, inward.
  EXPECT_NEAR(radial[0] / u[0].value, 1.06, 0.01);
}

// The hoop forces of the wall hold the ring load per radian: with a uniform radial virtual
// displacement (in the element space, hoop strain 1/r, no other strain) the element forces sum to
// the sum over the integration points of Szz times the Gauss weight and Jacobian, which must equal
// the applied radial load, -P/2 per radian on the half model, to the four printed digits. A load
// taken per full circle (2 pi) or per unit length of circumference (1/R) would miss it by far.
TEST_F(RingLoadedCylinder, HoopForcesHoldTheRingLoadPerRadian) {
  const std::vector<StressAt> points = integration_points();
  ASSERT_EQ(points.size(), 4U * across * along);
  double hoop = 0;
  for (const StressAt& p : points) hoop += p.stress[3] * p.weight;
  EXPECT_NEAR(hoop, -kolv::test::ring_load / 2, 1e-3 * kolv::test::ring_load / 2);
}

// The moment per radian, the integral of the meridional stress Syy (the axial direction y; x is the
// radius and z the hoop direction) times (r - R) r across the wall, at the Gauss levels of the
// elements between 0.25 and 1.5 m from the load. Across each element the two Gauss points of its
// level integrate Syy (r - R) r dr exactly when Syy is linear across the element, as the bending
// stress of a wall is. A wall bent inward under the load (outward displacement u with u'' > 0) has
// the bending stress Syy = -E' (r - R) u'' and so the integral -D u'', the sign of "M_1.dat": no
// sign changes.
// "M_1.dat" is interpolated linearly between its points 0.05 m apart (error below 0.05^2/8 times
// 2 beta^2 Mmax, 0.12% of Mmax).
// - Within 5% of Mmax of "M_1.dat": shear deformation moves the moment by at most 1.5% of Mmax here.
// - Within 1% of Mmax of the shear-flexible closed form (measured 0.34%: the interpolation and the
//   thick wall's departure from a beam, as for the displacements).
TEST_F(RingLoadedCylinder, WallMomentFollowsTheFoundationBeam) {
  const std::vector<StressAt> points = integration_points();
  ASSERT_EQ(points.size(), 4U * across * along);
  struct Level {
    double y = 0;
    double moment = 0;
    int points = 0;
  };
  std::map<long, Level> levels;  // by height in units of 1e-6 m
  for (const StressAt& p : points) {
    if (p.y < 0.25 || p.y > 1.5) continue;
    Level& level = levels[std::lround(p.y * 1e6)];
    level.y = p.y;
    // The element's radial extent is twice the point weight over its length (rectangles).
    level.moment += p.stress[1] * (p.r - R) * p.r * (2 * p.weight / length);
    ++level.points;
  }
  ASSERT_EQ(levels.size(), 50U);  // 25 rows of elements, two Gauss levels each
  for (const auto& [key, level] : levels) {
    SCOPED_TRACE("y = " + std::to_string(level.y));
    EXPECT_EQ(level.points, 2 * across);
    const auto after = std::find_if(m.begin(), m.end(), [&](const CurvePoint& p) { return p.x > level.y; });
    ASSERT_TRUE(after != m.begin() && after != m.end());
    const CurvePoint& before = *(after - 1);
    const double reference =
        before.value + (after->value - before.value) * (level.y - before.x) / (after->x - before.x);
    EXPECT_LE(std::fabs(level.moment - reference), 0.05 * Mmax);
    EXPECT_NEAR(level.moment - reference, shear_terms(level.y).m, 0.01 * Mmax);
  }
}

#endif

}  // namespace
