// Beam models run through the whole solver in-process (element input, load steps with their
// iterations, the element pass with the beam package, the stress output): closed forms of
// cantilevers, the nine-freedom beam, a beam under its self-weight, hinged ends, springs and links, a
// plastic section, a spring removed by stages, and the beam result files line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../result_files.hpp"
#include "beam_test_support.hpp"
#include "solver/beam_output.hpp"

namespace {

using kolv::BeamRecord;
using kolv::BSTATE;
using kolv::beam_test::BeamDeck;

using kolv::beam_test::closed_form;
using kolv::beam_test::Form;
using kolv::beam_test::integrated;
using kolv::beam_test::layered;
using namespace kolv::beam_test::section;

class BeamRun : public kolv::solver_test::SolverTest {
 protected:
  BeamRun() {
    const kolv::ElementPackage beams = kolv::beam_element_package();
    // The beam package, noting the iterations of every load step.
    s.packages.BELPC = [this, beams](kolv::Solver& solver, const kolv::ElementCall& call) {
      const kolv::STEPVAR& v = solver.STEPVAR;
      if (call.element == first_beam) {
        if (iterations.size() < static_cast<std::size_t>(v.KSTEP)) iterations.resize(static_cast<std::size_t>(v.KSTEP));
        iterations[static_cast<std::size_t>(v.KSTEP - 1)] = v.ITER;
      }
      beams(solver, call);
    };
    s.packages.beam_block = kolv::beam_block;
    deck.BMAT = {kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu))};
  }
  BeamRecord beam(int nel, int i, int j, const Form& form, int ngpb = 2) {
    deck.KBEAM = form.KBEAM;
    return kolv::beam_test::test_beam(nel, i, j, form, ngpb);
  }
  void line(int n, double h, double angle) { kolv::beam_test::add_line(deck.nodes, n, h, angle); }
  void run() {
    write_input(deck.deck().text());
    ASSERT_EQ(kolv::run_solver_program(s, err), 0) << err.str() << console_text() << message_file();
  }
  // The accumulated displacement of a node's freedom (0 when fixed).
  double u(int node, int dof) {
    const int e = s.ID()((dof - 1) * s.SIZES.NUMNP + node);
    return e >= 1 ? static_cast<double>(s.TU()(e)) : 0.0;
  }
  // The state of an element after the extra pass at the end of the run.
  BSTATE state(int element) {
    kolv::RecordFile file;
    file.open("T" + std::to_string(s.SIZES.IU10) + ".TMP", kolv::beam_state_bytes, false);
    std::array<std::byte, kolv::beam_state_bytes> bytes{};
    EXPECT_TRUE(file.read_record(static_cast<std::size_t>(element), bytes));
    BSTATE st;
    kolv::unpack(bytes, st);
    return st;
  }

  // Element 1: a cantilever of length 2 along x under a tip load of 10 across; element 2 a dummy;
  // element 3 from node 2 to the held node 3, inactive (active from step 5); step 1 printed.
  void cantilever_dummy_and_inactive_beam() {
  deck.nodes = {{0.0, 0.0, {1, 1, 1}}, {2.0, 0.0, {0, 0, 0}}, {4.0, 0.0, {1, 1, 1}}};
  BeamRecord dummy;
  dummy.NEL = -2;
  deck.beams = {beam(1, 1, 2, closed_form), dummy, beam(3, 2, 3, closed_form)};
  deck.activity = {{3, 5, 32000, 0}};
  deck.loads = {{2, 2, 10.0}};
  deck.print_steps = {1};
  }

  BeamDeck deck;
  int first_beam = 1;
  std::vector<int> iterations;  // the last iteration of each load step
  std::ostringstream err;
};

class CantileverRun : public BeamRun, public ::testing::WithParamInterface<std::tuple<Form, double>> {};

TEST_P(CantileverRun, TipLoadsInClosedForm) {
  // Two elements of 2 at an angle; tip loads P across and N along the axis: v = P L^3/(3 E I),
  // theta = P L^2/(2 E I), u = N L/(E A), turned with the axis.
  const auto [form, angle] = GetParam();
  line(2, 2.0, angle);
  deck.beams = {beam(1, 1, 2, form), beam(2, 2, 3, form)};
  const double P = 1000.0;
  const double N = 5000.0;
  const double c = std::cos(angle);
  const double sn = std::sin(angle);
  deck.loads = {{3, 1, N * c - P * sn}, {3, 2, N * sn + P * c}};
  run();
  const double L = 4.0;
  const double v = P * L * L * L / (3 * E * I);
  const double ua = N * L / (E * A);
  EXPECT_NEAR(u(3, 1), ua * c - v * sn, 1e-5 * v);
  EXPECT_NEAR(u(3, 2), ua * sn + v * c, 1e-5 * v);
  EXPECT_NEAR(u(3, 3), P * L * L / (2 * E * I), 1e-5 * P * L * L / (2 * E * I));
  EXPECT_NEAR(u(2, 3), P * (L * 2.0 - 2.0 * 2.0 / 2.0) / (E * I), 1e-5 * P * L * L / (2 * E * I));
  // Section forces of the root element at its ends, in its own axes (the moment is the integral of
  // the stress times y: bottom fibres in tension make it negative): -P L, N, P at the root and
  // -P L/2 at its end J.
  const BSTATE st = state(1);
  EXPECT_NEAR(st.sfor(1, 1), -P * L, 1e-5 * P * L);
  EXPECT_NEAR(st.sfor(2, 1), N, 1e-5 * N);
  EXPECT_NEAR(st.sfor(3, 1), P, 1e-5 * P);
  EXPECT_NEAR(st.sfor(1, 2), -P * L / 2, 1e-5 * P * L);
  EXPECT_NEAR(st.sfor(2, 2), N, 1e-5 * N);
  EXPECT_NEAR(st.sfor(3, 2), P, 1e-5 * P);
}

INSTANTIATE_TEST_SUITE_P(Forms, CantileverRun,
                         ::testing::Combine(::testing::Values(closed_form, integrated, layered),
                                            ::testing::Values(0.0, std::numbers::pi / 6)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0.0 ? "AlongX" : "At30Degrees");
                         });

class HeatedCantilever : public BeamRun, public ::testing::WithParamInterface<std::tuple<Form, int>> {};

TEST_P(HeatedCantilever, FacesDifferingByDTBendItWithoutSectionForces) {
  // Face 1 of both elements heated by dT = 100 by step 3, face 2 not, alpha 1e-5, depth d = 0.4:
  // the curvature alpha dT/d bends the free cantilever to the tip deflection alpha dT L^2/(2 d) and
  // the rotation alpha dT L/d; the mean rise dT/2 lengthens it by alpha dT L/2; no section forces,
  // whatever the modulus of the beam condition (the temperature terms take the stiffness's modulus).
  const auto [form, KTYPEB] = GetParam();
  deck.KTYPEB = KTYPEB;
  line(2, 2.0, 0.0);
  deck.beams = {beam(1, 1, 2, form), beam(2, 2, 3, form)};
  deck.NSTEP = 6;
  kolv::test::TempProject::write(project.project() / "ELTEMP.DAT",
                                 "Heated cantilever\nmaterial, alpha\n1 1.0E-5\n-1 0\n"
                                 "block\n0.0\nelement, material, face 1, face 2\n1 1 0.0 0.0\n2 1 0.0 0.0\n-1 0 0 0\n"
                                 "block\n3.0\nelement, material, face 1, face 2\n1 1 100.0 0.0\n2 1 100.0 0.0\n"
                                 "-1 0 0 0\nend\n-1\n");
  kolv::solver_test::InputDeck d = deck.deck();
  d.read5 = "    0     0     1     0     1  1.0";
  write_input(d.text());
  ASSERT_EQ(kolv::run_solver_program(s, err), 0) << err.str() << console_text() << message_file();
  const double L = 4.0;
  const double kappa = 1.0e-5 * 100.0 / 0.4;
  EXPECT_NEAR(u(3, 1), 1.0e-5 * 50.0 * L, 1e-4 * 1.0e-5 * 50.0 * L);
  EXPECT_NEAR(std::fabs(u(3, 2)), kappa * L * L / 2.0, 1e-4 * kappa * L * L / 2.0);
  EXPECT_NEAR(std::fabs(u(3, 3)), kappa * L, 1e-4 * kappa * L);
  EXPECT_NEAR(u(3, 2) / u(3, 3), L / 2.0, 1e-4 * L);  // one curvature along the whole length
  for (const int e : {1, 2}) {
    const BSTATE st = state(e);
    for (int k = 1; k <= 3; ++k) {
      for (int row : {1, 2}) EXPECT_NEAR(st.sfor(k, row), 0.0, 1e-4 * E * I * kappa) << e << " " << k << " " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, HeatedCantilever,
                         ::testing::Combine(::testing::Values(closed_form, integrated, layered), ::testing::Values(3, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 2 ? "UnderThePlateRule" : "");
                         });

class NineFreedomRun : public BeamRun, public ::testing::WithParamInterface<Form> {
 protected:
  static constexpr double P = 1000.0;  // the tip's shear load
  static constexpr double N = 1000.0;  // and its axial load
  static constexpr double L = 4.0;
  // Two beams of the form along x, clamped at node 1, with nine freedoms and a shear factor, under
  // N and P at the tip, stations points along each, results at IBMPT; the tip deflection
  // v = P L^3/(3 E I) + P L/(|s| G A) is checked.
  void run_cantilever(int stations, int IBMPT) {
    const Form form = GetParam();
    line(2, 2.0, 0.0);
    BeamRecord b1 = beam(1, 1, 2, form, stations);
    BeamRecord b2 = beam(2, 2, 3, form, stations);
    const float shear = form.SHRK > 0.0F ? form.SHRK : -0.8333333F;
    b1.SHRK = b2.SHRK = shear;
    b1.NDOF9 = b2.NDOF9 = 1;
    deck.beams = {b1, b2};
    deck.IBMPT = IBMPT;
    deck.loads = {{3, 1, N}, {3, 2, P}};
    deck.TOL = 1.0E-5F;
    deck.print_steps = {1};
    run();
    const double k = std::fabs(static_cast<double>(shear));
    const double v = P * L * L * L / (3 * E * I) + P * L / (k * G * A);
    EXPECT_NEAR(u(3, 2), v, 1e-5 * v);
  }
};

TEST_P(NineFreedomRun, ShearDeflectionStaticEndForcesAndNoSecondCorrection) {
  // v = P L^3/(3 E I) + P L/(|s| G A); the end forces of each element are the statics; the step
  // converges in its second iteration, whose correction is nothing.
  run_cantilever(2, 0);
  EXPECT_NEAR(u(3, 1), N * L / (E * A), 1e-5 * N * L / (E * A));
  ASSERT_GE(iterations.size(), 1U);
  EXPECT_EQ(iterations[0], 2);
  for (int e = 1; e <= 2; ++e) {
    const BSTATE st = state(e);
    const double x = 2.0 * (e - 1);
    EXPECT_NEAR(st.sfor(1, 1), -P * (L - x), 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(2, 1), N, 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(3, 1), P, 1e-5 * P) << e;
    EXPECT_NEAR(st.sfor(1, 2), -P * (L - x - 2.0), 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(2, 2), N, 1e-5 * P * L) << e;
  }
  // The printed end forces (four digits): the same statics.
  std::vector<kolv::test::BeamForceStep> printed;
  ASSERT_NO_THROW(printed = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(printed.size(), 1U);
  ASSERT_EQ(printed[0].elements.size(), 2U);
  for (std::size_t e = 0; e < 2; ++e) {
    const auto& points = printed[0].elements[e].points;
    ASSERT_EQ(points.size(), 2U);
    const double x = 2.0 * static_cast<double>(e);
    for (std::size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE("element " + std::to_string(e + 1) + ", point " + std::to_string(k + 1));
      EXPECT_NEAR(points[k].moment, -P * (L - x - 2.0 * static_cast<double>(k)), 1e-4 * P * L);
      EXPECT_NEAR(points[k].thrust, N, 1e-4 * N);
      EXPECT_NEAR(points[k].shear, P, 1e-4 * P);
    }
  }
}

TEST_P(NineFreedomRun, ResultsAtTheMiddleChangeOnlyThePrintPoints) {
  // The model above with five stations and results at the element middle (IBMPT 1): the same
  // shear deflection in the same two iterations, the statics at the ends, and one print point per
  // element, at mid-length, with the forces of end I and the fibre stresses of the middle station:
  // N/A + P (L - x) 0.2/I at the bottom, N/A - P (L - x) 0.2/I at the top (0.2 = D/2).
  run_cantilever(5, 1);
  ASSERT_GE(iterations.size(), 1U);
  EXPECT_EQ(iterations[0], 2);
  for (int e = 1; e <= 2; ++e) {
    const BSTATE st = state(e);
    const double x = 2.0 * (e - 1);
    EXPECT_NEAR(st.sfor(1, 1), -P * (L - x), 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(3, 1), P, 1e-5 * P) << e;
    EXPECT_NEAR(st.sfor(1, 5), -P * (L - x - 2.0), 1e-5 * P * L) << e;
  }
  std::vector<kolv::test::BeamForceStep> printed;
  ASSERT_NO_THROW(printed = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(printed.size(), 1U);
  ASSERT_EQ(printed[0].elements.size(), 2U);
  std::vector<kolv::test::BeamFibreStep> fibres;
  ASSERT_NO_THROW(fibres = kolv::test::read_beam_fibre_file(project.project() / "BEAMSS.DAT"));
  ASSERT_EQ(fibres.size(), 1U);
  ASSERT_EQ(fibres[0].elements.size(), 2U);
  for (std::size_t e = 0; e < 2; ++e) {
    SCOPED_TRACE("element " + std::to_string(e + 1));
    const double x = 2.0 * static_cast<double>(e);
    const auto& points = printed[0].elements[e].points;
    ASSERT_EQ(points.size(), 1U);
    EXPECT_NEAR(points[0].x, x + 1.0, 1e-3);
    EXPECT_NEAR(points[0].moment, -P * (L - x), 1e-4 * P * L);
    EXPECT_NEAR(points[0].thrust, N, 1e-4 * N);
    EXPECT_NEAR(points[0].shear, P, 1e-4 * P);
    const auto& f = fibres[0].elements[e].fibres;
    ASSERT_EQ(f.size(), 2U);
    const double bending = P * (L - x - 1.0) * 0.2 / I;
    EXPECT_NEAR(f[0].x, x + 1.0, 1e-3);
    // Four digits in the file.
    EXPECT_NEAR(f[0].stress[0], N / A + bending, 5e-4 * std::fabs(N / A + bending));
    EXPECT_NEAR(f[1].stress[0], N / A - bending, 5e-4 * std::fabs(N / A - bending));
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, NineFreedomRun, ::testing::Values(closed_form, integrated, layered),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamRun, SimplySupportedBeamUnderItsSelfWeight) {
  // Four elements over 8, weight w per length lumped half to each element end: midspan
  // w L^4 (5 - 4/n^2)/(384 E I), end rotation w L^3 (1 - 1/n^2)/(24 E I).
  line(4, 2.0, 0.0);
  deck.nodes.front().fixed = {1, 1, 0};
  deck.nodes.back().fixed = {0, 1, 0};
  deck.GY0 = -1.0F;
  const double w = 2400.0;
  for (int e = 1; e <= 4; ++e) {
    BeamRecord r = beam(e, e, e + 1, closed_form, 3);
    r.SWT = static_cast<float>(w);
    deck.beams.push_back(r);
  }
  run();
  const double L = 8.0;
  const double mid = w * std::pow(L, 4) * (5.0 - 4.0 / 16.0) / (384 * E * I);
  const double end = w * L * L * L * (1.0 - 1.0 / 16.0) / (24 * E * I);
  EXPECT_NEAR(u(3, 2), -mid, 1e-5 * mid);
  EXPECT_NEAR(u(1, 3), -end, 1e-5 * end);
  // The middle point of element 2 carries the mean of the moments at L/4 and L/2.
  const double R = w * L / 2 - w * L / 8;
  const double M = (R * L / 4 + R * L / 2 - w * L / 4 * L / 4) / 2;
  EXPECT_NEAR(state(2).sfor(1, 2), -M, 1e-5 * M);
}

class HingedRun : public BeamRun, public ::testing::WithParamInterface<Form> {};

TEST_P(HingedRun, HingedEndsBetweenFixedSupportsActSimplySupported) {
  // Both supports fully fixed; the first element releases its end I, the second its end J: a central
  // load P deflects the midspan by P L^3/(48 E I) and the end moments are zero. The step's second
  // iteration reuses the stiffness: the released rotations come back from the stored rows.
  const Form form = GetParam();
  line(2, 2.0, 0.0);
  deck.nodes.back().fixed = {1, 1, 1};
  BeamRecord b1 = beam(1, 1, 2, form);
  BeamRecord b2 = beam(2, 2, 3, form);
  b1.ITYPB = 1;
  b2.ITYPB = -1;
  deck.beams = {b1, b2};
  const double P = 1000.0;
  deck.loads = {{2, 2, -P}, {2, 1, 300.0}};
  deck.print_steps = {1};
  run();
  const double L = 4.0;
  const double v = P * L * L * L / (48 * E * I);
  EXPECT_NEAR(u(2, 2), -v, 1e-5 * v);
  // Half the axial load goes to each side.
  EXPECT_NEAR(u(2, 1), 150.0 * 2.0 / (E * A), 1e-5 * 150.0 * 2.0 / (E * A));
  EXPECT_NEAR(state(1).sfor(1, 1), 0.0, 1e-5 * P * L);
  EXPECT_NEAR(state(2).sfor(1, 2), 0.0, 1e-5 * P * L);
  // The midspan moment P L/4 with the bottom fibres in tension.
  EXPECT_NEAR(state(1).sfor(1, 2), -P * L / 4, 1e-5 * P * L);
  // Printed: no moment at the hinges, P L/4 on either side of the load.
  std::vector<kolv::test::BeamForceStep> printed;
  ASSERT_NO_THROW(printed = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(printed.size(), 1U);
  ASSERT_EQ(printed[0].elements.size(), 2U);
  EXPECT_NEAR(printed[0].elements[0].points.front().moment, 0.0, 1e-4 * P * L);
  EXPECT_NEAR(printed[0].elements[0].points.back().moment, -P * L / 4, 1e-4 * P * L);
  EXPECT_NEAR(printed[0].elements[1].points.front().moment, -P * L / 4, 1e-4 * P * L);
  EXPECT_NEAR(printed[0].elements[1].points.back().moment, 0.0, 1e-4 * P * L);
}

INSTANTIATE_TEST_SUITE_P(Forms, HingedRun, ::testing::Values(closed_form, integrated, layered),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpringCase {
  const char* name;
  int ITYPB;
  int node;  // the loaded node: I (1) or J (2)
  int dof;
  double stiffness;
};

class SpringRun : public BeamRun, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringRun, SpringTakesItsComponent) {
  // A spring of length 2 between two nodes, all their freedoms fixed but the spring's: P/(E A/L),
  // P/(12 E I/L^3), M/(4 E I/L).
  const SpringCase& c = GetParam();
  deck.nodes = {{0.0, 0.0, {1, 1, 1}}, {2.0, 0.0, {1, 1, 1}}};
  deck.nodes[static_cast<std::size_t>(c.node - 1)].fixed[static_cast<std::size_t>(c.dof - 1)] = 0;
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.ITYPB = c.ITYPB;
  deck.beams = {r};
  deck.loads = {{c.node, c.dof, 250.0}};
  run();
  EXPECT_NEAR(u(c.node, c.dof), 250.0 / c.stiffness, 1e-5 * 250.0 / c.stiffness);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SpringRun,
    ::testing::Values(SpringCase{"Axial", 11, 1, 1, E * A / 2.0}, SpringCase{"Transverse", 12, 1, 2, 12 * E * I / 8.0},
                      SpringCase{"Rotation", 13, 1, 3, 4 * E * I / 2.0}, SpringCase{"AxialAtJ", -11, 2, 1, E * A / 2.0},
                      SpringCase{"RotationAtJ", -13, 2, 3, 4 * E * I / 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A ring of beams under a uniform radial pressure, and the modulus its section is meant to carry:
// E under beam conditions 1 and 3, the plate modulus E/(1 - nu^2) under condition 2 (a plate strip in
// plane strain).
struct RingCase {
  const char* name;
  Form form;
  int KTYPEB;
  double modulus;
};

class RingRun : public BeamRun, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingRun, HoopThrustAtEveryPrintPointAndTheRadialDisplacement) {
  // n beams between nodes on a circle of radius R, each node loaded inwards by 2 p R sin(pi/n), the
  // resultant of the pressure p over its share of the circle: every beam is a chord carrying the
  // hoop thrust -p R and nothing else, and the polygon shrinks uniformly, each chord by
  // p R/(E* A) of its length, so every node moves inwards by u = p R^2/(E* A). Node 1 (at angle 0)
  // is held across the radius and in rotation, the node at 90 degrees across the radius: they take
  // no reaction. Three print points per beam: its two ends and its middle.
  const RingCase& c = GetParam();
  constexpr int n = 16;
  const double R = 5.0;
  const double p = 20.0;
  const double P = 2.0 * p * R * std::sin(std::numbers::pi / n);
  deck.KTYPEB = c.KTYPEB;
  for (int k = 0; k < n; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / n;
    deck.nodes.push_back({R * std::cos(angle), R * std::sin(angle), {0, 0, 0}});
    deck.loads.push_back({k + 1, 1, -P * std::cos(angle)});
    deck.loads.push_back({k + 1, 2, -P * std::sin(angle)});
  }
  deck.nodes[0].fixed = {0, 1, 1};
  deck.nodes[n / 4].fixed = {1, 0, 0};
  for (int e = 1; e <= n; ++e) deck.beams.push_back(beam(e, e, e % n + 1, c.form, 3));
  deck.print_steps = {1};
  run();

  const double u_r = p * R * R / (c.modulus * A);
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE("node " + std::to_string(k + 1));
    const double angle = 2.0 * std::numbers::pi * k / n;
    const double radial = u(k + 1, 1) * std::cos(angle) + u(k + 1, 2) * std::sin(angle);
    const double tangential = -u(k + 1, 1) * std::sin(angle) + u(k + 1, 2) * std::cos(angle);
    EXPECT_NEAR(radial, -u_r, 1e-5 * u_r);
    EXPECT_NEAR(tangential, 0.0, 1e-5 * u_r);
    EXPECT_NEAR(u(k + 1, 3), 0.0, 1e-5 * u_r / R);
  }
  // The printed section forces (four digits): the hoop thrust at the ends and in the middle alike,
  // no bending, no shear.
  std::vector<kolv::test::BeamForceStep> printed;
  ASSERT_NO_THROW(printed = kolv::test::read_beam_force_file(project.project() / "BEAMSF.DAT"));
  ASSERT_EQ(printed.size(), 1U);
  ASSERT_EQ(printed[0].elements.size(), static_cast<std::size_t>(n));
  const double thrust = -p * R;
  for (const auto& element : printed[0].elements) {
    ASSERT_EQ(element.points.size(), 3U);
    for (const auto& point : element.points) {
      SCOPED_TRACE("element " + std::to_string(element.number) + ", point " + std::to_string(point.number));
      EXPECT_NEAR(point.thrust, thrust, 2e-4 * std::fabs(thrust));
      EXPECT_NEAR(point.moment, 0.0, 1e-4 * std::fabs(thrust) * 0.4);
      EXPECT_NEAR(point.shear, 0.0, 1e-4 * std::fabs(thrust));
    }
  }
  // The state's section rows to single precision: every print point of a beam from one stiffness.
  for (int e = 1; e <= n; ++e) {
    const BSTATE st = state(e);
    for (int row = 1; row <= 3; ++row) EXPECT_NEAR(st.sfor(2, row), thrust, 1e-5 * std::fabs(thrust)) << e << " " << row;
  }
}

constexpr double plate = E / (1.0 - nu * nu);

INSTANTIATE_TEST_SUITE_P(
    Conditions, RingRun,
    ::testing::Values(RingCase{"ClosedFormPlainE", closed_form, 1, E}, RingCase{"ClosedFormPlate", closed_form, 2, plate},
                      RingCase{"ClosedFormUniaxial", closed_form, 3, E},
                      RingCase{"IntegratedPlainE", integrated, 1, E}, RingCase{"IntegratedPlate", integrated, 2, plate},
                      RingCase{"LayeredPlate", layered, 2, plate}, RingCase{"LayeredUniaxial", layered, 3, E}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeamRun, LinkTakesItsThreeStiffnesses) {
  deck.nodes = {{0.0, 0.0, {1, 1, 1}}, {1.0, 0.0, {0, 0, 0}}};
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.ITYPB = 3;
  r.MATZ = {2, 0, 0};
  deck.BMAT.push_back({static_cast<float>(E), 0.25F, -1.0F, 0, 1.0e5F, 2.0e5F, 4.0e5F, 0, 0, 0, 0});
  deck.beams = {r};
  deck.loads = {{2, 1, 100.0}, {2, 2, -300.0}, {2, 3, 50.0}};
  run();
  EXPECT_NEAR(u(2, 1), 100.0 / 1.0e5, 1e-5 * 100.0 / 1.0e5);
  EXPECT_NEAR(u(2, 2), -300.0 / 2.0e5, 1e-5 * 300.0 / 2.0e5);
  EXPECT_NEAR(u(2, 3), 50.0 / 4.0e5, 1e-5 * 50.0 / 4.0e5);
  // Its accumulated end forces: k1 (0 - u) at end I, k2 (0 - v) with the sign of end J.
  const BSTATE st = state(1);
  EXPECT_NEAR(st.EFOR[0], -100.0, 1e-3);
  EXPECT_NEAR(st.EFOR[4], -300.0, 1e-3);
}

TEST_F(BeamRun, PlasticSectionUnderATipMoment) {
  // Twenty equal layers, elastic-perfectly plastic (yield stress 300 in uniaxial stress), the tip
  // moment rising to 1.2 M_y over six steps: the tip rotation L kappa_y/sqrt(3 - 2 x 1.2) within 1 %.
  const double sy = 300.0;
  deck.NLOPT = 1;
  deck.NSTEP = 6;
  deck.NITER = 200;
  deck.TOL = 1.0E-6F;
  deck.BMAT = {{static_cast<float>(E), 0.25F, 0.0F, 0.0F, 0.0F, static_cast<float>(sy - 1.0), 1.0F, 0, 0, 0, 0}};
  line(2, 2.0, 0.0);
  BeamRecord b1 = beam(1, 1, 2, layered);
  BeamRecord b2 = beam(2, 2, 3, layered);
  kolv::beam_test::rectangular_section(b1, 0.3F, 0.4F, 20);
  kolv::beam_test::rectangular_section(b2, 0.3F, 0.4F, 20);
  deck.beams = {b1, b2};
  const double My = sy * 0.3 * 0.4 * 0.4 / 6.0;
  deck.loads = {{3, 3, 1.2 * My}};
  run();
  const double expected = 4.0 * 2.0 * sy / (E * 0.4) / std::sqrt(3.0 - 2.0 * 1.2);
  EXPECT_NEAR(u(3, 3), expected, 0.01 * expected);
  // The outer fibres yield at the yield stress, the inner ones stay elastic.
  const BSTATE st = state(1);
  EXPECT_EQ(st.sptm(1, 40, 1), 1.0F);
  EXPECT_NEAR(std::fabs(st.sptm(2, 40, 1)), sy, 1e-3 * sy);
  EXPECT_EQ(st.sptm(1, 20, 1), 0.0F);
}

TEST_F(BeamRun, SpringRemovedByStagesHandsItsLoadOver) {
  // Two axial springs hold node 1 in x from either side: k1 = E A/2 (length 2) and k2 = E A/4
  // (length 4). The first is removed at step 2 over four removal iterations, the load staying P:
  // u = P/k2 at the end.
  deck.NSTEP = 2;
  deck.full_load_step = 1;
  deck.NREMIT = 4;
  deck.nodes = {{0.0, 0.0, {0, 1, 1}}, {2.0, 0.0, {1, 1, 1}}, {-4.0, 0.0, {1, 1, 1}}};
  BeamRecord a = beam(1, 1, 2, closed_form);
  BeamRecord b = beam(2, 1, 3, closed_form);
  a.ITYPB = b.ITYPB = 11;
  deck.beams = {a, b};
  deck.activity = {{1, 0, 2, 0}};
  deck.loads = {{1, 1, 600.0}};
  run();
  const double k2 = E * A / 4.0;
  EXPECT_NEAR(u(1, 1), 600.0 / k2, 1e-5 * 600.0 / k2);
  EXPECT_EQ(iterations.size(), 3U);
}

TEST_F(BeamRun, SpringAddedByStagesTakesOnlyTheLaterLoad) {
  // The same two axial springs, the second (k2) added at step 2; the load rises to P/2 at step 1
  // and to P at step 2. The added spring starts from its initial state: only the increment of step 2
  // is shared, u = P/(2 k1) + P/(2 (k1 + k2)), and the added spring carries k2 times that increment.
  deck.NSTEP = 2;
  deck.nodes = {{0.0, 0.0, {0, 1, 1}}, {2.0, 0.0, {1, 1, 1}}, {-4.0, 0.0, {1, 1, 1}}};
  BeamRecord a = beam(1, 1, 2, closed_form);
  BeamRecord b = beam(2, 1, 3, closed_form);
  a.ITYPB = b.ITYPB = 11;
  deck.beams = {a, b};
  deck.activity = {{2, 2, 32000, 0}};
  const double P = 600.0;
  deck.loads = {{1, 1, P}};
  run();
  const double k1 = E * A / 2.0;
  const double k2 = E * A / 4.0;
  const double later = P / 2.0 / (k1 + k2);
  EXPECT_NEAR(u(1, 1), P / 2.0 / k1 + later, 1e-5 * P / k1);
  // Its end I moves against its axis (from node 1 towards -x): the spring is shortened.
  EXPECT_NEAR(state(2).EFOR[0], -k2 * later, 1e-5 * P);
}

// Compares a result file with its expected lines: the same fields in the same columns (each field
// ends where the expected one ends), texts alike, numbers within 2e-4 of the line's largest expected
// magnitude (the values printed with four or five digits).
void expect_lines(const std::string& text, const std::vector<std::string>& expected, const char* name) {
  const std::vector<std::string> actual = kolv::test::lines_of(text);
  ASSERT_EQ(actual.size(), expected.size()) << name << "\n" << text;
  const auto fields = [](const std::string& line) {
    std::vector<std::pair<std::size_t, std::string>> out;  // (end column, text)
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      out.emplace_back(i, line.substr(start, i - start));
    }
    return out;
  };
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const auto want = fields(expected[n]);
    const auto got = fields(actual[n]);
    ASSERT_EQ(got.size(), want.size()) << name << " line " << n + 1 << ": " << actual[n];
    double scale = 0.0;
    for (const auto& [end, field] : want) {
      char* stop = nullptr;
      const double v = std::strtod(field.c_str(), &stop);
      if (*stop == '\0') scale = std::max(scale, std::fabs(v));
    }
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got[k].first, want[k].first) << name << " line " << n + 1 << ": " << actual[n];
      char* stop = nullptr;
      const double v = std::strtod(want[k].second.c_str(), &stop);
      if (*stop != '\0' || want[k].second.find_first_of(".E") == std::string::npos) {
        EXPECT_EQ(got[k].second, want[k].second) << name << " line " << n + 1;
      } else {
        EXPECT_NEAR(std::strtod(got[k].second.c_str(), nullptr), v, 2e-4 * scale) << name << " line " << n + 1;
      }
    }
  }
}

TEST_F(BeamRun, HistoryBlocksOfACantileverADummyAndAnInactiveBeam) {
  // The model of the result files below with all three beams listed: the cantilever's first print
  // point (shear 10 and moment -20 at the root, fibre strains and stresses -+6.572e-5 and -+1971.7
  // at the top and bottom, no bars), zeros for the dummy and the inactive beam.
  cantilever_dummy_and_inactive_beam();
  s.packages.beam_history = kolv::beam_history;
  kolv::solver_test::InputDeck d = deck.deck();
  d.read12 = " 0 3 0 1 1";
  d.lists.insert(d.lists.begin(), " 1 2 3");
  write_input(d.text());
  ASSERT_EQ(kolv::run_solver_program(s, err), 0) << err.str() << console_text() << message_file();
  const std::string margin(20, ' ');
  const std::string zero = " 0.0000E+00";
  std::vector<std::string> expected = {" 1", "         1",
                                       margin + zero + " 0.1000E+02-0.2000E+02-0.6572E-04-0.1972E+04",
                                       margin + zero + zero + zero + zero + " 0.6572E-04 0.1972E+04", "", "", ""};
  for (const char* element : {"         2", "         3"}) {
    for (const std::string& line : {std::string(element), margin + zero + zero + zero + zero + zero,
                                    margin + zero + zero + zero + zero + zero + zero, std::string(), std::string(),
                                    std::string()}) {
      expected.push_back(line);
    }
  }
  EXPECT_EQ(kolv::test::lines_of(kolv::test::TempProject::read(project.project() / "THSTR.DAT")), expected);
}

TEST_F(BeamRun, ResultFilesOfACantileverADummyAndAnInactiveBeam) {
  // Element 1: a cantilever of length 2 along x under a tip load of 10 across; element 2 a dummy;
  // element 3 from node 2 to the held node 3, inactive (active from step 5). Step 1 is printed by the
  // extra pass. The stations of the two-point rule lie at s = 1 -+ 0.57735. End forces in the first
  // and last rows: moment -P L = -20 and shear 10 at the root, 0 and 10 at the tip. Fibre stresses
  // at +-0.2: E 0.2 P (L - s)/(E I) = 1971.7 and 528.31, their strains 6.5723e-5 and 1.7610e-5.
  cantilever_dummy_and_inactive_beam();
  run();
  const std::string zeros6 = " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00";
  expect_lines(kolv::test::TempProject::read(project.project() / "BEAMSF.DAT"),
               {"\f", " Section forces in beam elements at load step =     1", "", "",
                " Elem Point     Coordinates          Bending      Thrust          Shear",
                "  No   No       x         y          Moment", "",
                "    1",
                "        1   0.423E+00 0.000E+00   -0.2000E+02     0.0000E+00     0.1000E+02",
                "        2   0.158E+01 0.000E+00    0.0000E+00     0.0000E+00     0.1000E+02",
                "    2",
                "        1   0.000E+00 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00",
                "        2   0.000E+00 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00",
                "        3   0.000E+00 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00",
                "    3",
                "        1   0.242E+01 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00",
                "        2   0.358E+01 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00"},
               "BEAMSF.DAT");
  expect_lines(kolv::test::TempProject::read(project.project() / "T6.DAT"),
               {"", "", "", "  At load step =         1.", "", "", "", "", "", "",
                "    1",
                "   1   0.42265E+00 0.00000E+00  -0.2000E+02   0.0000E+00   0.1000E+02   0.42265E+00-0.10000E+01",
                " 0.1972E+04 -0.1972E+04  0.6572E-02 -0.6572E-02  0.0000E+00  0.0000E+00", zeros6,
                "   2   0.15774E+01 0.00000E+00   0.0000E+00   0.0000E+00   0.1000E+02   0.15774E+01-0.10000E+01",
                " 0.5283E+03 -0.5283E+03  0.1761E-02 -0.1761E-02  0.0000E+00  0.0000E+00", zeros6,
                "    2",
                "   1   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00",
                zeros6, zeros6,
                "   2   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00",
                zeros6, zeros6,
                "   3   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00",
                zeros6, zeros6,
                "    3",
                "   1   0.24226E+01 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.24226E+01-0.10000E+01",
                zeros6, zeros6,
                "   2   0.35774E+01 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.35774E+01-0.10000E+01",
                zeros6, zeros6},
               "T6.DAT");
  const std::string no_strain = "                                         0.0000E+00     0.0000E+00";
  expect_lines(kolv::test::TempProject::read(project.project() / "BEAMSS.DAT"),
               {"\f", " Stress/strain in main-body of beam at load step =     1", "", "",
                " Elem Point     Coordinates     Yield     Sxx            Sxy            Szz",
                "  No   No       x         y     Flag      Exx            Exy", "",
                "    1",
                "        1   0.423E+00-0.200E+00    0.    0.1972E+04     0.0000E+00     0.0000E+00",
                "                                         0.6572E-04     0.0000E+00",
                "        2   0.423E+00 0.200E+00    0.   -0.1972E+04     0.0000E+00     0.0000E+00",
                "                                        -0.6572E-04     0.0000E+00",
                "        1   0.158E+01-0.200E+00    0.    0.5283E+03     0.0000E+00     0.0000E+00",
                "                                         0.1761E-04     0.0000E+00",
                "        2   0.158E+01 0.200E+00    0.   -0.5283E+03     0.0000E+00     0.0000E+00",
                "                                        -0.1761E-04     0.0000E+00",
                "    2",
                "        1   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        2   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        1   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        2   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        1   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        2   0.000E+00 0.000E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "    3",
                "        1   0.242E+01-0.200E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        2   0.242E+01 0.200E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        1   0.358E+01-0.200E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain,
                "        2   0.358E+01 0.200E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00", no_strain},
               "BEAMSS.DAT");
}

}  // namespace
