// Beams through the beam package, against closed forms: cantilevers in the three kernels and two
// directions, the nine-freedom beam with shear, a simply supported beam under its self-weight, end
// releases, springs and links, a plastic section, removal, dummy beams, and the error stops.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "beam_test_support.hpp"
#include "kolv/errors.hpp"

namespace {

using kolv::BeamRecord;
using kolv::beam_test::BeamFrame;
using kolv::beam_test::FrameNode;

// Section 0.3 by 0.4 of four layers, E 3e7, nu 0.25: A = 0.12, I = 0.0016.
constexpr double E = 3.0e7;
constexpr double nu = 0.25;
constexpr double A = 0.3 * 0.4;
constexpr double I = 0.3 * 0.4 * 0.4 * 0.4 / 12.0;
constexpr double G = E / (2.0 * (1.0 + nu));

// The kernel of a test: KBEAM and the shear factor (closed form at or below 0).
struct Form {
  const char* name;
  int KBEAM;
  float SHRK;
};

constexpr Form closed_form{"ClosedForm", 2, 0.0F};
constexpr Form integrated{"Integrated", 2, 0.8333333F};
constexpr Form layered{"Layered", 0, 0.8333333F};

class Frame : public kolv::beam_test::BeamKernelTest {
 protected:
  Frame() {
    s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu));
    s.CONTROL.NREMIT = 1;
  }
  BeamRecord beam(int nel, int i, int j, const Form& form, int ngpb = 2) {
    BeamRecord r;
    r.NEL = nel;
    r.NODEI = i;
    r.NODEJ = j;
    r.NGPB = ngpb;
    kolv::beam_test::rectangular_section(r, 0.3F, 0.4F, 4);
    r.SHRK = form.SHRK;
    r.BPROP = {0, 0, 0, static_cast<float>(A), static_cast<float>(I), static_cast<float>(E), static_cast<float>(nu)};
    return r;
  }
  void use(const Form& form) { s.CONTROL.KBEAM = form.KBEAM; }
  BeamFrame frame{s};
};

// Nodes along a straight line from the origin at an angle, n elements of length h.
void line(BeamFrame& f, int n, double h, double angle) {
  for (int k = 0; k <= n; ++k) {
    f.nodes.push_back({k * h * std::cos(angle), k * h * std::sin(angle), {0, 0, 0}});
  }
  f.nodes.front().fixed = {1, 1, 1};
}

class Cantilever : public Frame, public ::testing::WithParamInterface<std::tuple<Form, double>> {};

TEST_P(Cantilever, TipLoadsInClosedForm) {
  // Two elements of 2 along an axis at the given angle; tip loads P across and N along the axis:
  // v = P L^3/(3 E I), theta = P L^2/(2 E I), u = N L/(E A), turned with the axis.
  const auto [form, angle] = GetParam();
  use(form);
  line(frame, 2, 2.0, angle);
  frame.beams = {beam(1, 1, 2, form), beam(2, 2, 3, form)};
  const double P = 1000.0;
  const double N = 5000.0;
  const double c = std::cos(angle);
  const double sn = std::sin(angle);
  frame.loads = {{3, 1, N * c - P * sn}, {3, 2, N * sn + P * c}};
  frame.run({1.0});
  const double L = 4.0;
  const double v = P * L * L * L / (3 * E * I);
  const double u = N * L / (E * A);
  const double theta = P * L * L / (2 * E * I);
  EXPECT_NEAR(frame.displacement(3, 1), u * c - v * sn, 1e-5 * v);
  EXPECT_NEAR(frame.displacement(3, 2), u * sn + v * c, 1e-5 * v);
  EXPECT_NEAR(frame.displacement(3, 3), theta, 1e-5 * theta);
  EXPECT_NEAR(frame.displacement(2, 3), P * (L * 2.0 - 2.0 * 2.0 / 2.0) / (E * I), 1e-5 * theta);
  // Section forces of the root element at its ends (the moment is the integral of the stress times
  // y, so bottom fibres in tension make it negative): moment -P L, thrust N, shear P; and -P L/2 at
  // its end J.
  const kolv::BSTATE st = frame.state(1);
  EXPECT_NEAR(st.sfor(1, 1), -P * L, 1e-5 * P * L);
  EXPECT_NEAR(st.sfor(2, 1), N, 1e-5 * N);
  EXPECT_NEAR(st.sfor(3, 1), P, 1e-5 * P);
  EXPECT_NEAR(st.sfor(1, 2), -P * L / 2, 1e-5 * P * L);
  EXPECT_NEAR(st.sfor(2, 2), N, 1e-5 * N);
  EXPECT_NEAR(st.sfor(3, 2), P, 1e-5 * P);
}

INSTANTIATE_TEST_SUITE_P(Forms, Cantilever,
                         ::testing::Combine(::testing::Values(closed_form, integrated, layered),
                                            ::testing::Values(0.0, std::numbers::pi / 6)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0.0 ? "AlongX" : "At30Degrees");
                         });

class NineFreedoms : public Frame, public ::testing::WithParamInterface<Form> {};

TEST_P(NineFreedoms, ShearDeflectionAndStaticEndForces) {
  // With shear: v = P L^3/(3 E I) + P L/(|s| G A); the end thrusts are the axial tip load.
  const Form form = GetParam();
  use(form);
  line(frame, 2, 2.0, 0.0);
  BeamRecord b1 = beam(1, 1, 2, form);
  BeamRecord b2 = beam(2, 2, 3, form);
  const float s_value = form.SHRK > 0.0F ? form.SHRK : -0.8333333F;
  b1.SHRK = b2.SHRK = s_value;
  b1.NDOF9 = b2.NDOF9 = 1;
  frame.beams = {b1, b2};
  const double P = 1000.0;
  const double N = 1000.0;
  frame.loads = {{3, 1, N}, {3, 2, P}};
  frame.run({1.0});
  const double L = 4.0;
  const double k = std::fabs(static_cast<double>(s_value));
  EXPECT_NEAR(frame.displacement(3, 2), P * L * L * L / (3 * E * I) + P * L / (k * G * A), 1e-5 * P * L * L * L / (3 * E * I));
  EXPECT_NEAR(frame.displacement(3, 1), N * L / (E * A), 1e-5 * N * L / (E * A));
  for (int e = 1; e <= 2; ++e) {
    const kolv::BSTATE st = frame.state(e);
    const double x = 2.0 * (e - 1);
    EXPECT_NEAR(st.sfor(2, 1), N, 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(2, 2), N, 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(1, 1), -P * (L - x), 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(1, 2), -P * (L - x - 2.0), 1e-5 * P * L) << e;
    EXPECT_NEAR(st.sfor(3, 1), P, 1e-5 * P) << e;
  }
  // The first solution is the answer: the second iteration corrects nothing.
  ASSERT_GE(frame.corrections.size(), 2U);
  EXPECT_LT(frame.corrections[1], 1e-6 * frame.corrections[0]);
}

INSTANTIATE_TEST_SUITE_P(Forms, NineFreedoms, ::testing::Values(closed_form, integrated),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, SimplySupportedBeamUnderItsSelfWeight) {
  // Four elements over a span of 8, the weight w per length lumped half to each end of an element:
  // midspan w L^4 (5 - 4/n^2)/(384 E I), end rotation w L^3 (1 - 1/n^2)/(24 E I); the moment at the
  // middle point of element 2 is the mean of those at L/4 and L/2.
  use(closed_form);
  s.CONTROL.GY0 = -1.0F;
  const double w = 2400.0;
  line(frame, 4, 2.0, 0.0);
  frame.nodes.front().fixed = {1, 1, 0};
  frame.nodes.back().fixed = {0, 1, 0};
  for (int e = 1; e <= 4; ++e) {
    BeamRecord r = beam(e, e, e + 1, closed_form, 3);
    r.SWT = static_cast<float>(w);
    frame.beams.push_back(r);
  }
  frame.run({1.0});
  const double L = 8.0;
  const double n2 = 16.0;
  EXPECT_NEAR(frame.displacement(3, 2), -w * std::pow(L, 4) * (5.0 - 4.0 / n2) / (384 * E * I), 1e-5 * w * std::pow(L, 4) / (80 * E * I));
  EXPECT_NEAR(frame.displacement(1, 3), -w * L * L * L * (1.0 - 1.0 / n2) / (24 * E * I), 1e-5 * w * L * L * L / (24 * E * I));
  // The half-element loads at the supports go straight into them, so the beam carries
  // R = w L/2 - w L/8 to each support; M(x) = R x - (w L/4)(x - L/4) beyond the first interior node,
  // with the bottom fibres in tension: a negative section moment.
  const double R = w * L / 2 - w * L / 8;
  const double M_quarter = R * (L / 4);
  const double M_half = R * (L / 2) - w * L / 4 * (L / 4);
  EXPECT_NEAR(frame.state(2).sfor(1, 2), -(M_quarter + M_half) / 2, 1e-5 * M_half);
}

class Released : public Frame, public ::testing::WithParamInterface<Form> {};

TEST_P(Released, HingedEndsBetweenFixedSupportsActSimplySupported) {
  // Both supports fully fixed; the first element releases its end I, the second its end J: a central
  // load P deflects the midspan by P L^3/(48 E I), and the end moments are zero.
  const Form form = GetParam();
  use(form);
  line(frame, 2, 2.0, 0.0);
  frame.nodes.back().fixed = {1, 1, 1};
  BeamRecord b1 = beam(1, 1, 2, form);
  BeamRecord b2 = beam(2, 2, 3, form);
  b1.ITYPB = 1;
  b2.ITYPB = -1;
  frame.beams = {b1, b2};
  const double P = -1000.0;
  frame.loads = {{2, 2, P}};
  frame.run({1.0});
  const double L = 4.0;
  EXPECT_NEAR(frame.displacement(2, 2), P * L * L * L / (48 * E * I), 1e-5 * std::fabs(P) * L * L * L / (48 * E * I));
  EXPECT_NEAR(frame.state(1).sfor(1, 1), 0.0, 1e-5 * std::fabs(P) * L);
  EXPECT_NEAR(frame.state(2).sfor(1, 2), 0.0, 1e-5 * std::fabs(P) * L);
  EXPECT_NEAR(frame.state(1).sfor(1, 2), P * L / 4, 1e-5 * std::fabs(P) * L);
}

INSTANTIATE_TEST_SUITE_P(Forms, Released, ::testing::Values(closed_form, integrated, layered),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, ReleasedEndsWithTheStiffnessOfTheFirstIteration) {
  // Only the first iteration forms a stiffness: the later ones restore the released rotation from
  // the stored rows and condense the forces alone, and reach the same answer.
  use(layered);
  line(frame, 2, 2.0, 0.0);
  frame.nodes.back().fixed = {1, 1, 1};
  BeamRecord b1 = beam(1, 1, 2, layered);
  BeamRecord b2 = beam(2, 2, 3, layered);
  b1.ITYPB = 1;
  b2.ITYPB = -1;
  frame.beams = {b1, b2};
  frame.modified_newton = true;
  frame.loads = {{2, 2, -1000.0}, {2, 1, 300.0}};
  frame.run({0.5, 1.0});
  const double L = 4.0;
  EXPECT_NEAR(frame.displacement(2, 2), -1000.0 * L * L * L / (48 * E * I), 1e-5 * 1000.0 * L * L * L / (48 * E * I));
  // Half the axial load goes to each side: u = (300/2) (L/2)/(E A).
  EXPECT_NEAR(frame.displacement(2, 1), 150.0 * 2.0 / (E * A), 1e-5 * 150.0 * 2.0 / (E * A));
}

struct SpringCase {
  const char* name;
  int ITYPB;
  int node;  // the loaded node: I (1) or J (2)
  int dof;
  double stiffness;
};

class Spring : public Frame, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(Spring, OneComponentTakesTheLoad) {
  // A spring of length 2 between two nodes; all freedoms but the spring's are fixed.
  const SpringCase& c = GetParam();
  use(closed_form);
  frame.nodes = {{0.0, 0.0, {1, 1, 1}}, {2.0, 0.0, {1, 1, 1}}};
  frame.nodes[static_cast<std::size_t>(c.node - 1)].fixed[static_cast<std::size_t>(c.dof - 1)] = 0;
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.ITYPB = c.ITYPB;
  frame.beams = {r};
  const double P = 250.0;
  frame.loads = {{c.node, c.dof, P}};
  frame.run({1.0});
  EXPECT_NEAR(frame.displacement(c.node, c.dof), P / c.stiffness, 1e-6 * P / c.stiffness);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Spring,
    ::testing::Values(SpringCase{"Axial", 11, 1, 1, E * A / 2.0}, SpringCase{"Transverse", 12, 1, 2, 12 * E * I / 8.0},
                      SpringCase{"Rotation", 13, 1, 3, 4 * E * I / 2.0}, SpringCase{"AxialAtJ", -11, 2, 1, E * A / 2.0},
                      SpringCase{"RotationAtJ", -13, 2, 3, 4 * E * I / 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frame, LinkCouplesTheEndsFreedomByFreedom) {
  use(closed_form);
  frame.nodes = {{0.0, 0.0, {1, 1, 1}}, {1.0, 0.0, {0, 0, 0}}};
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.ITYPB = 3;
  r.MATZ = {2, 0, 0};
  s.MATTAB.BMAT[2] = {static_cast<float>(E), 0.25F, -1.0F, 0, 1.0e5F, 2.0e5F, 4.0e5F, 0, 0, 0, 0};
  frame.beams = {r};
  frame.loads = {{2, 1, 100.0}, {2, 2, -300.0}, {2, 3, 50.0}};
  frame.run({1.0});
  EXPECT_NEAR(frame.displacement(2, 1), 100.0 / 1.0e5, 1e-9);
  EXPECT_NEAR(frame.displacement(2, 2), -300.0 / 2.0e5, 1e-9);
  EXPECT_NEAR(frame.displacement(2, 3), 50.0 / 4.0e5, 1e-10);
  const kolv::BSTATE st = frame.state(1);
  EXPECT_NEAR(st.EFOR[0], -100.0, 1e-4);
  EXPECT_NEAR(st.EFOR[4], -300.0, 1e-4);
}

TEST_F(Frame, PlasticSectionUnderATipMoment) {
  // Twenty equal layers, elastic-perfectly plastic (yield stress 300 in uniaxial stress), a tip moment
  // of 1.2 M_y with M_y = sy b h^2/6: the curvature is kappa_y/sqrt(3 - 2 m) with kappa_y =
  // 2 sy/(E h), the tip rotation L kappa.
  use(layered);
  s.CONTROL.NLOPT = 1;
  const double sy = 300.0;
  s.MATTAB.BMAT[1] = {static_cast<float>(E), 0.25F, 0.0F, 0.0F, 0.0F, static_cast<float>(sy - 1.0), 1.0F, 0, 0, 0, 0};
  line(frame, 2, 2.0, 0.0);
  BeamRecord b1 = beam(1, 1, 2, layered);
  BeamRecord b2 = beam(2, 2, 3, layered);
  kolv::beam_test::rectangular_section(b1, 0.3F, 0.4F, 20);
  kolv::beam_test::rectangular_section(b2, 0.3F, 0.4F, 20);
  frame.beams = {b1, b2};
  const double My = sy * 0.3 * 0.4 * 0.4 / 6.0;
  frame.loads = {{3, 3, 1.2 * My}};
  frame.run({0.5, 0.8, 1.0});
  const double kappa_y = 2.0 * sy / (E * 0.4);
  const double expected = 4.0 * kappa_y / std::sqrt(3.0 - 2.0 * 1.2);
  EXPECT_NEAR(frame.displacement(3, 3), expected, 0.01 * expected);
  // The outer fibres yield, the inner ones stay elastic.
  const kolv::BSTATE st = frame.state(1);
  EXPECT_EQ(st.sptm(1, 40, 1), 1.0F);
  EXPECT_NEAR(std::fabs(st.sptm(2, 40, 1)), sy, 1e-3 * sy);
  EXPECT_EQ(st.sptm(1, 20, 1), 0.0F);
}

TEST_F(Frame, RemovedBeamLetsItsForcesFallToZero) {
  // A cantilever under a tip load P is removed at step 2 with four removal iterations: the saved end
  // forces (the tip node's -P) are assembled at 3/4, 1/2, 1/4 and 0, and no stiffness.
  use(closed_form);
  s.CONTROL.ISTAGE = 1;
  s.CONTROL.NREMIT = 4;
  line(frame, 1, 2.0, 0.0);
  frame.beams = {beam(1, 1, 2, closed_form)};
  const double P = 800.0;
  frame.loads = {{2, 2, P}};
  frame.run({1.0});
  const std::vector<double> rloads = frame.removal_passes(1, 2, 4, 2, 2);
  ASSERT_EQ(rloads.size(), 4U);
  const double shares[] = {0.75, 0.5, 0.25, 0.0};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(rloads[i], -P * shares[i], 1e-4 * P) << i + 1;
  EXPECT_TRUE(frame.band_is_zero());
}

TEST_F(Frame, DummyBeamPassesThroughBetweenRealBeams) {
  use(closed_form);
  line(frame, 2, 2.0, 0.0);
  BeamRecord dummy;
  dummy.NEL = -2;
  frame.beams = {beam(1, 1, 2, closed_form), dummy, beam(3, 2, 3, closed_form)};
  const double P = 1000.0;
  frame.loads = {{3, 2, P}};
  frame.run({1.0});
  EXPECT_NEAR(frame.displacement(3, 2), P * 64.0 / (3 * E * I), 1e-5 * P * 64.0 / (3 * E * I));
  const kolv::BSTATE st = frame.state(2);
  EXPECT_EQ(kolv::pack(st), kolv::pack(kolv::BSTATE{}));
  EXPECT_EQ(frame.state(3).NEL, 3);
}

TEST_F(Frame, SelfWeightTakesEachBeamsOwnProfileFactors) {
  // Two vertical springs of type 12 hold two free nodes; each beam's weight is w L (GY0 + FYT YFRY)
  // split between its ends, with its own profile factor.
  use(closed_form);
  s.CONTROL.ICY = 1;
  s.CONTROL.GY0 = -1.0F;
  s.CONTROL.FYT = 0.5F;
  frame.nodes = {{0.0, 0.0, {1, 0, 1}}, {2.0, 0.0, {1, 1, 1}}, {0.0, 5.0, {1, 0, 1}}, {2.0, 5.0, {1, 1, 1}}};
  BeamRecord a = beam(1, 1, 2, closed_form);
  BeamRecord b = beam(2, 3, 4, closed_form);
  a.ITYPB = b.ITYPB = 12;
  a.SWT = b.SWT = 10.0F;
  a.YFRY = 2.0F;
  b.YFRY = -4.0F;
  frame.beams = {a, b};
  frame.run({1.0});
  const double k = 12 * E * I / 8.0;
  // End I takes half of w L g: g = -1 + 0.5 x 2 = 0 for the first beam, -1 - 2 = -3 for the second.
  EXPECT_NEAR(frame.displacement(1, 2), 0.0, 1e-12);
  EXPECT_NEAR(frame.displacement(3, 2), 0.5 * 10.0 * 2.0 * -3.0 / k, 1e-6 * 30.0 / k);
}

TEST_F(Frame, ZeroShearFactorStopsTheCondensation) {
  // Nine freedoms in closed form without shear stiffness: the internal freedoms are not determined.
  use(closed_form);
  line(frame, 1, 2.0, 0.0);
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.NDOF9 = 1;
  r.SHRK = 0.0F;
  frame.beams = {r};
  frame.loads = {{2, 2, 1.0}};
  EXPECT_THROW(frame.run({1.0}), kolv::StopError);
  const std::string message = message_file();
  EXPECT_NE(message.find("Zero or undefined pivot in beam element (    1)"), std::string::npos) << message;
  EXPECT_NE(message.find("at its degree of freedom 8"), std::string::npos) << message;
}

TEST_F(Frame, ReleasedRotationWithoutStiffnessStops) {
  // Both ends released on a link-free beam whose bending stiffness is zero.
  use(closed_form);
  line(frame, 1, 2.0, 0.0);
  BeamRecord r = beam(1, 1, 2, closed_form);
  r.ITYPB = 2;
  r.BPROP[4] = 0.0F;
  frame.beams = {r};
  frame.loads = {{2, 1, 1.0}};
  EXPECT_THROW(frame.run({1.0}), kolv::StopError);
  EXPECT_NE(message_file().find("at its degree of freedom 6"), std::string::npos) << message_file();
}

}  // namespace

namespace {

class NotBuilt : public Frame, public ::testing::WithParamInterface<int> {};

TEST_P(NotBuilt, ShellStripsAndTemperatureLoadsStopTheRun) {
  // 0: axisymmetric shell strips; 1: temperature loading on.
  if (GetParam() == 0) {
    s.CONTROL.KBEAM = 3;
  } else {
    use(closed_form);
    s.TEMPDAT.ITEMP = 1;
  }
  line(frame, 1, 2.0, 0.0);
  frame.beams = {beam(1, 1, 2, closed_form)};
  EXPECT_THROW(frame.run({1.0}), kolv::StopError);
  EXPECT_EQ(status(), 1);
  const std::string expected = GetParam() == 0 ? "AXISYMMETRIC SHELL STRIPS (KBEAM 3) ARE NOT BUILT YET"
                                               : "TEMPERATURE LOADS ON BEAMS ARE NOT BUILT YET";
  EXPECT_NE(message_file().find(expected), std::string::npos) << message_file();
}

INSTANTIATE_TEST_SUITE_P(Features, NotBuilt, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "ShellStrips" : "TemperatureLoads"; });

}  // namespace

namespace {

TEST_F(Frame, StateAtTheElementMiddleUnderAConstantMoment) {
  // Result points at the element middle with three stations: the state is kept in row 1 only and
  // serves all three stations; under a tip moment M the curvature is uniform, theta = M L/(E I) and
  // v = M L^2/(2 E I).
  use(layered);
  line(frame, 2, 2.0, 0.0);
  frame.IBMPT = 1;
  frame.beams = {beam(1, 1, 2, layered, 3), beam(2, 2, 3, layered, 3)};
  const double M = 2000.0;
  frame.loads = {{3, 3, M}};
  frame.run({1.0});
  const double L = 4.0;
  EXPECT_NEAR(frame.displacement(3, 3), M * L / (E * I), 1e-5 * M * L / (E * I));
  EXPECT_NEAR(frame.displacement(3, 2), M * L * L / (2 * E * I), 1e-5 * M * L * L / (2 * E * I));
  const kolv::BSTATE st = frame.state(1);
  // The top layer's upper point at y = 0.15 + 0.05/sqrt(3): sigma = -E kappa y.
  EXPECT_NEAR(st.sptm(2, 8, 1), -M / I * (0.15 + 0.05 / std::sqrt(3.0)), 1e-5 * M / I * 0.2);
  EXPECT_EQ(st.sptm(2, 8, 2), 0.0F);
  EXPECT_EQ(st.sptm(2, 8, 3), 0.0F);
}

TEST_F(Frame, ReinforcingBarsAddTheirStiffness) {
  // Bars of area 0.002 at 0.15 above and below mid-depth, modulus 2e8: E A and E I of the section
  // grow by 2e8 x 0.004 and 2e8 x 0.004 x 0.15^2. The bar law is elastic (YTYPE -1).
  use(layered);
  line(frame, 2, 2.0, 0.0);
  s.MATTAB.RMAT[1] = {2.0e8F, 0.3F, -1.0F, 0, 0, 400.0F, 1.0F, 0, 0, 0, 0};
  s.MATTAB.CURV[3] = {{{-0.15F, 0.002F}, {0.15F, 0.002F}, {0, 0}, {0, 0}, {0, 0}}};
  for (int e = 1; e <= 2; ++e) {
    BeamRecord r = beam(e, e, e + 1, layered);
    r.NBAR = 2;
    r.MATR = 1;
    r.IBAR = 3;
    frame.beams.push_back(r);
  }
  const double P = 1000.0;
  const double N = 20000.0;
  frame.loads = {{3, 1, N}, {3, 2, P}};
  frame.run({1.0});
  const double L = 4.0;
  const double EA = E * A + 2.0e8 * 0.004;
  const double EI = E * I + 2.0e8 * 0.004 * 0.15 * 0.15;
  EXPECT_NEAR(frame.displacement(3, 1), N * L / EA, 1e-5 * N * L / EA);
  EXPECT_NEAR(frame.displacement(3, 2), P * L * L * L / (3 * EI), 1e-5 * P * L * L * L / (3 * EI));
  // The upper bar at the root: tension from the thrust, compression from the curvature.
  const kolv::BSTATE st = frame.state(1);
  const double x = (1.0 - 0.57735) / 2.0 * 2.0;  // the first station of the root element
  const double stress = 2.0e8 * (N / EA - P * (L - x) / EI * 0.15);
  EXPECT_NEAR(st.sptr(2, 2, 1), stress, 1e-4 * std::fabs(stress));
}

class History : public Frame, public ::testing::WithParamInterface<Form> {};

TEST_P(History, MaterialHistoryScalesTheModulus) {
  // The main-body material follows history 5, whose first value is 2 at every step: the modulus
  // doubles and the cantilever deflects half as much.
  const Form form = GetParam();
  use(form);
  if (form.KBEAM == 0) s.CONTROL.KBEAM = 1;  // the layered kernel takes the history of the material
  s.MATTAB.BMAT[1][10] = 5.0F;
  int asked = 0;
  frame.package.history = [&asked](int n, int, std::array<float, 2>& v) {
    asked = n;
    v = {2.0F, 1.0F};
  };
  line(frame, 2, 2.0, 0.0);
  frame.beams = {beam(1, 1, 2, form), beam(2, 2, 3, form)};
  const double P = 1000.0;
  frame.loads = {{3, 2, P}};
  frame.run({1.0});
  EXPECT_EQ(asked, 5);
  const double v = P * 64.0 / (3 * 2.0 * E * I);
  EXPECT_NEAR(frame.displacement(3, 2), v, 1e-5 * v);
}

INSTANTIATE_TEST_SUITE_P(Forms, History, ::testing::Values(closed_form, integrated, layered),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
