// Beams through the beam package on a small frame driven by the test's own passes and solutions:
// removal with its decaying forces, dummy beams, each beam's self-weight factors, the error stops,
// what is not built yet, results at the element middle, reinforcing bars and material histories.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "kolv/errors.hpp"

namespace {

using kolv::BeamRecord;
using kolv::beam_test::BeamFrame;
using kolv::beam_test::FrameNode;

using kolv::beam_test::closed_form;
using kolv::beam_test::Form;
using kolv::beam_test::integrated;
using kolv::beam_test::layered;
using namespace kolv::beam_test::section;

class Frame : public kolv::beam_test::BeamKernelTest {
 protected:
  Frame() {
    s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(static_cast<float>(E), static_cast<float>(nu));
    s.CONTROL.NREMIT = 1;
  }
  static BeamRecord beam(int nel, int i, int j, const Form& form, int ngpb = 2) {
    return kolv::beam_test::test_beam(nel, i, j, form, ngpb);
  }
  void use(const Form& form) { s.CONTROL.KBEAM = form.KBEAM; }
  BeamFrame frame{s};
};

void line(BeamFrame& f, int n, double h, double angle) { kolv::beam_test::add_line(f.nodes, n, h, angle); }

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

TEST_F(Frame, StateAtTheElementMiddleUnderAConstantMoment) {
  // Result points at the element middle with three stations; under a tip moment M the curvature is
  // uniform, theta = M L/(E I) and v = M L^2/(2 E I). Every station keeps its own state (this test
  // once asserted that only row 1 held one, taken at mid-length for all stations: under a varying
  // moment such a beam found no equilibrium), so all three rows carry the same stress here, row 2
  // being the middle station whose state the output prints.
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
  for (int row = 1; row <= 3; ++row) {
    EXPECT_NEAR(st.sptm(2, 8, row), -M / I * (0.15 + 0.05 / std::sqrt(3.0)), 1e-5 * M / I * 0.2) << row;
  }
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
  // History 5 of two records (step 0: 2, 1), (step 10: 2, 1); the other four slots are empty.
  frame.JMAX = 2;
  frame.NREC = {0, 0, 0, 0, 2};
  frame.HTAB.assign(3 * 2 * 5, 0.0F);
  const std::array<float, 6> records = {0.0F, 2.0F, 1.0F, 10.0F, 2.0F, 1.0F};
  std::copy(records.begin(), records.end(), frame.HTAB.begin() + 3 * 2 * 4);
  line(frame, 2, 2.0, 0.0);
  frame.beams = {beam(1, 1, 2, form), beam(2, 2, 3, form)};
  const double P = 1000.0;
  frame.loads = {{3, 2, P}};
  frame.run({1.0});
  // The kernel's own lookup of history 5 goes into the beam's copy of its step values, no longer
  // into the loop's (which it once named): those stay as they were; the halved deflection shows
  // the history taken.
  EXPECT_EQ(s.STEPVAR.NUMCH, 0);
  const double v = P * 64.0 / (3 * 2.0 * E * I);
  EXPECT_NEAR(frame.displacement(3, 2), v, 1e-5 * v);
}

INSTANTIATE_TEST_SUITE_P(Forms, History, ::testing::Values(closed_form, integrated, layered),
                         [](const auto& info) { return std::string(info.param.name); });

// What the package refuses: a record missing in "T9.TMP", a state missing in the state file, and an
// equation number beyond the equations of the pass, also for a beam added at this step, whose
// increments are not taken. Each ends the run through the error stop with its message.
TEST_F(Frame, MissingRecordsAndEquationsOutsideThePassStopTheRun) {
  struct Case {
    const char* name;
    bool record;        // the beam's record is on "T9.TMP"
    int IFLAG;          // 1: its state is read from the (empty) state file
    kolv::Activity IACT;
    int last_equation;  // LM(6) of the record, of the 6 equations of the pass
    std::vector<std::string> message;
  };
  const std::vector<std::string> outside = {" THE EQUATIONS OF ELEMENT 3 DO NOT FIT THE BAND",
                                            " EQUATION 7 IS ABOVE THE 6 EQUATIONS OF THE PASS"};
  const std::vector<Case> cases = {
      {"no record", false, 0, kolv::Activity::active, 6, {" THE RECORD OF ELEMENT 3", " IS MISSING IN T9.TMP"}},
      {"no state", true, 1, kolv::Activity::active, 6,
       {" THE STATE RECORD OF ELEMENT 3", " IS MISSING IN THE STATE FILE"}},
      {"equation 7 of 6", true, 0, kolv::Activity::active, 7, outside},
      {"equation 7 of 6, added now", true, 0, kolv::Activity::added, 7, outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kolv::Solver run{console};
    run.MATTAB = s.MATTAB;
    run.T9.open("T9.TMP", kolv::element_record_bytes, true);
    run.T10.open("T10.TMP", kolv::beam_state_bytes, true);
    run.T11.open("T11.TMP", kolv::beam_state_bytes, true);
    if (c.record) {
      BeamRecord r = beam(3, 1, 2, closed_form);
      r.LM = {};
      for (int k = 0; k < 6; ++k) r.LM[static_cast<std::size_t>(k)] = k + 1;
      r.LM[5] = c.last_equation;
      kolv::write_element_record(run.T9, r);
      run.T9.rewind();
    }
    kolv::BandSystem band;
    band.allocate(6, 6);
    const std::vector<float> DU(6, 0.0F);
    kolv::ElementCall call{band};
    call.element = 3;
    call.IFLAG = c.IFLAG;
    call.IACT = c.IACT;
    call.NEQ = 6;
    call.DU = DU;
    kolv::BeamPackage package;
    EXPECT_THROW(kolv::BELPC(run, package, call), kolv::StopError);
    std::vector<std::string> expected = {" " + std::to_string(c.message.size())};
    expected.insert(expected.end(), c.message.begin(), c.message.end());
    EXPECT_EQ(kolv::solver_test::message_lines(message_file()), expected);
    EXPECT_TRUE(std::all_of(band.RLOAD.begin(), band.RLOAD.end(), [](double v) { return v == 0.0; }));
  }
}

}  // namespace
