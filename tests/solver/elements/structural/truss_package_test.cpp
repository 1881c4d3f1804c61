// The truss package by hand: strain, force vector and stiffness of plain, embedded and bond-slip
// trusses, self-weight, large displacements, temperature, activation; and through the element
// files: dummies, removal in equal parts, vector-only passes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/band_solver.hpp"
#include "solver/element_input.hpp"
#include "solver/truss_state_update.hpp"
#include "solver/truss_package.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::TrussArrays;
using kolv::TrussInputs;
using kolv::TrussRecord;
using kolv::TSTATE;

constexpr double rel = 1e-6;  // single-precision coordinates and record words

// A bar of length 5 from (1, 2) at 30 degrees, E 200, A 3, linear, as the element input leaves it.
struct Bar {
  double c = std::cos(std::numbers::pi / 6.0);
  double s = std::sin(std::numbers::pi / 6.0);
  double L = 5.0;
  std::vector<float> X{1.0F, static_cast<float>(1.0 + 5.0 * std::cos(std::numbers::pi / 6.0))};
  std::vector<float> Y{2.0F, static_cast<float>(2.0 + 5.0 * std::sin(std::numbers::pi / 6.0))};

  TrussRecord record() const {
    TrussRecord r;
    r.NEL = 1;
    r.NODEI = 1;
    r.NODEJ = 2;
    r.E = 200.0F;
    r.A = 3.0F;
    const float dx = X[1] - X[0];
    const float dy = Y[1] - Y[0];
    r.XL0 = std::sqrt(dx * dx + dy * dy);
    r.SIGYC = r.EPSYC = r.EPSCR = r.SIGPB = r.XPB = 1.0e30F;
    r.SIGYT = r.EPSYT = -1.0e30F;
    r.LM = {};
    r.LM[0] = 1;
    r.LM[1] = 2;
    r.LM[2] = 3;
    r.LM[3] = 4;
    return r;
  }
};

double K(const TrussArrays& a, int i, int j) {
  return a.K[static_cast<std::size_t>(j - 1) * kolv::truss_max_freedoms + static_cast<std::size_t>(i - 1)];
}

void expect_rel(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

class TrussForces : public ::testing::Test {
 protected:
  int compute(TrussRecord& r, TSTATE& t, TrussArrays& a, const TrussInputs& pass = {}) {
    return kolv::truss_forces(control, pass, r, t, a, bar.X, bar.Y);
  }
  kolv::CONTROL control;
  Bar bar;
};

TEST_F(TrussForces, ShortenedPlainBarPushesItsEndsApart) {
  TrussRecord r = bar.record();
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  const double delta = 0.01;  // node J moves towards node I
  a.D[2] = -delta * bar.c;
  a.D[3] = -delta * bar.s;
  EXPECT_EQ(compute(r, t, a), 4);
  const double sigma = 200.0 * delta / bar.L;  // positive in shortening
  expect_rel(t.TEPS, delta / bar.L, rel, "strain");
  expect_rel(t.TSIG, sigma, rel, "stress");
  const double N = -3.0 * sigma;
  const std::array<double, 4> R = {N * bar.c, N * bar.s, -N * bar.c, -N * bar.s};
  for (std::size_t i = 0; i < 4; ++i) expect_rel(a.R[i], R[i], rel, "force");
  const double k = 200.0 * 3.0 / bar.L;
  const double k11[2][2] = {{k * bar.c * bar.c, k * bar.c * bar.s}, {k * bar.c * bar.s, k * bar.s * bar.s}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const double sign = (i <= 2) == (j <= 2) ? 1.0 : -1.0;
      expect_rel(K(a, i, j), sign * k11[(i - 1) % 2][(j - 1) % 2], rel, "stiffness");
    }
  }
  EXPECT_FLOAT_EQ(r.work[0], static_cast<float>(bar.c));
  EXPECT_FLOAT_EQ(r.work[1], static_cast<float>(bar.s));
}

TEST_F(TrussForces, EmbeddedEndsMovingWithTheirHostsActLikeAPlainBar) {
  const double uI[2] = {-0.004, 0.002};
  const double uJ[2] = {0.003, 0.006};
  TrussRecord plain = bar.record();
  TSTATE tp = kolv::initial_truss_state(plain);
  TrussArrays ap;
  ap.D = {uI[0], uI[1], uJ[0], uJ[1]};
  compute(plain, tp, ap);

  TrussRecord r = bar.record();
  r.ME = 1;
  r.IHOST1 = 1;
  r.IHOST2 = 2;
  r.SN1 = {0.1F, 0.2F, 0.3F, 0.4F, 0, 0, 0, 0};
  r.SN2 = {0.5F, -0.25F, 0.75F, 0, 0, 0, 0, 0};
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  for (std::size_t k = 0; k < 8; ++k) {
    a.D[k] = uI[0];
    a.D[8 + k] = uI[1];
    a.D[16 + k] = uJ[0];
    a.D[24 + k] = uJ[1];
  }
  EXPECT_EQ(compute(r, t, a), 32);
  EXPECT_LT(t.TSIG, 0.0F);  // this pair of motions stretches the bar
  EXPECT_NEAR(t.TEPS, tp.TEPS, 1e-9);
  EXPECT_NEAR(t.TSIG, tp.TSIG, 1e-6);
  // Each end's force is spread over its host nodes by the shape values, and sums to the plain one.
  double end_force[4] = {0, 0, 0, 0};
  for (std::size_t k = 0; k < 8; ++k) {
    expect_rel(a.R[k], r.SN1[k] * ap.R[0], rel, "end I x");
    expect_rel(a.R[24 + k], r.SN2[k] * ap.R[3], rel, "end J y");
    end_force[0] += a.R[k];
    end_force[1] += a.R[8 + k];
    end_force[2] += a.R[16 + k];
    end_force[3] += a.R[24 + k];
  }
  for (std::size_t i = 0; i < 4; ++i) expect_rel(end_force[i], ap.R[i], rel, "end force");
  // The stiffness between host node k of end I and host node m of end J in x: -SN1(k) SN2(m) times
  // the plain entry.
  expect_rel(K(a, 1, 1), 0.01 * K(ap, 1, 1), rel, "K(1,1)");
  expect_rel(K(a, 4, 19), 0.4 * 0.75 * K(ap, 1, 3), rel, "K(4,19)");
}

TEST_F(TrussForces, EmbeddedBarInAUniformlyStretchedHostTakesTheHostStrain) {
  // A square host of side 2 (corner 1 at (2, 2), counter-clockwise) stretched uniformly:
  // u = (ex x, ey y). A bar embedded in it from (0.4, 0.3) to (1.6, 1.2) takes the host strain
  // along its axis, ex c^2 + ey s^2 as a lengthening.
  const double ex = 1.0e-3, ey = -4.0e-4;
  const std::array<double, 4> hx = {2, 0, 0, 2};
  const std::array<double, 4> hy = {2, 2, 0, 0};
  bar.X = {0.4F, 1.6F};
  bar.Y = {0.3F, 1.2F};
  TrussRecord r = bar.record();
  r.ME = 1;
  r.IHOST1 = 1;
  r.IHOST2 = 1;
  for (const auto& [shape, px, py] : {std::tuple{&r.SN1, 0.4, 0.3}, std::tuple{&r.SN2, 1.6, 1.2}}) {
    kolv::HostDerivatives DSN{};
    kolv::QUAD_SF(static_cast<float>(px - 1.0), static_cast<float>(py - 1.0), *shape, DSN, {0, 0, 0, 0}, 4);
  }
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  for (std::size_t k = 0; k < 4; ++k) {
    a.D[k] = a.D[16 + k] = ex * hx[k];
    a.D[8 + k] = a.D[24 + k] = ey * hy[k];
  }
  compute(r, t, a);
  const double c = 1.2 / 1.5, s = 0.9 / 1.5;
  EXPECT_NEAR(-t.TEPS / (ex * c * c + ey * s * s), 1.0, 1e-5);
}

TEST_F(TrussForces, BondSlipSpreadsTheBondForceOverBothEnds) {
  // Plain ends with bond slip (36 freedoms): both ends slip by (sx, sy); the mean axial slip is
  // c sx + s sy and the bar itself is not strained by an equal slip of its ends.
  TrussRecord r = bar.record();
  r.MS = 1;
  r.Kslip = 100.0F;
  r.Cmax = 50.0F;
  r.SLIPA = 2.0F;
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  const double sx = 0.03, sy = -0.01;
  a.D[32] = sx;
  a.D[33] = sy;
  a.D[34] = sx;
  a.D[35] = sy;
  EXPECT_EQ(compute(r, t, a), 36);
  const double slip = bar.c * sx + bar.s * sy;
  EXPECT_NEAR(t.TSLIP, slip, 1e-8);
  EXPECT_NEAR(t.TEPS, 0.0, 1e-12);
  EXPECT_NEAR(t.TBOND, 100.0 * slip, 1e-5);
  const double S[4] = {bar.c / 2, bar.s / 2, bar.c / 2, bar.s / 2};
  for (std::size_t j = 0; j < 4; ++j) expect_rel(a.R[32 + j], -2.0 * t.TBOND * S[j], rel, "bond force");
  const double B33 = bar.c / bar.L;
  expect_rel(K(a, 33, 33), 3.0 * bar.L * 200.0 * B33 * B33 + 2.0 * 100.0 * S[0] * S[0], rel, "K(33,33)");
  expect_rel(K(a, 33, 35), -3.0 * bar.L * 200.0 * B33 * B33 + 2.0 * 100.0 * S[0] * S[2], rel, "K(33,35)");
  // The slip of end I moves the bar's end I like its own displacement.
  expect_rel(K(a, 1, 33), 3.0 * bar.L * 200.0 * B33 * B33, rel, "K(1,33)");
}

TEST_F(TrussForces, SelfWeightGoesHalfToEachEnd) {
  control.GY0 = -10.0F;
  TrussRecord r = bar.record();
  r.WL = 2.0F;
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  TrussInputs pass;
  pass.HVAL = {1.0F, 0.5F};
  compute(r, t, a, pass);
  const double w = 0.5 * 2.0 * 0.5 * bar.L * -10.0;
  expect_rel(a.R[1], w, rel, "node I");
  expect_rel(a.R[3], w, rel, "node J");
  EXPECT_EQ(a.R[0], 0.0);
  // The profile factor of the truss's own record scales the curve part of the body force.
  control.ICY = 1;
  control.FYT = 3.0F;
  r.YFRY = 0.5F;
  t = kolv::initial_truss_state(r);
  compute(r, t, a, pass);
  expect_rel(a.R[1], 0.5 * 2.0 * 0.5 * bar.L * (-10.0 + 1.5), rel, "with profile");
  // An embedded truss spreads each end's half by its shape values; with bond slip the slip
  // freedoms take it once more.
  r.MS = 1;
  r.IHOST1 = 1;
  r.SN1 = {0.6F, 0.4F, 0, 0, 0, 0, 0, 0};
  t = kolv::initial_truss_state(r);
  compute(r, t, a, pass);
  const double half = 0.5 * 0.5 * 2.0 * bar.L * -8.5;
  expect_rel(a.R[8], 0.6 * half, rel, "host node 1 y");
  expect_rel(a.R[9], 0.4 * half, rel, "host node 2 y");
  expect_rel(a.R[24], half, rel, "plain end J y");
  expect_rel(a.R[33], half, rel, "slip I y");
  expect_rel(a.R[35], half, rel, "slip J y");
}

TEST_F(TrussForces, LargeDisplacementStrainAndGeometricStiffness) {
  // NLOPT 2: the strain comes from the stress-free length TLEN and the current length; a bar in
  // tension gets N/Lc on the diagonal.
  control.NLOPT = 2;
  TrussRecord r = bar.record();
  TSTATE t = kolv::initial_truss_state(r);
  t.TLEN = 4.9F;  // the current length 5 stretches it
  TrussArrays a;
  compute(r, t, a);
  const double eps = (4.9 - bar.L) / 4.9;
  EXPECT_NEAR(t.TEPS, static_cast<float>(eps), 1e-7);
  const double N = -3.0 * 200.0 * t.TEPS;
  EXPECT_GT(N, 0.0);
  const double k = 600.0 / bar.L;
  expect_rel(K(a, 1, 1), bar.c * bar.c * k + N / bar.L, rel, "K(1,1)");
  expect_rel(K(a, 2, 4), -(bar.s * bar.s * k + N / bar.L), rel, "K(2,4)");
  expect_rel(K(a, 1, 2), bar.c * bar.s * k, rel, "K(1,2)");
}

TEST_F(TrussForces, BuckledPlainBarUsesTheStressFreeLengthWithoutGeometricTerm) {
  control.NLOPT = 2;
  TrussRecord r = bar.record();
  r.NONLIN = 1;
  r.SIGYC = 100.0F;
  r.EPSYC = 0.5F;
  r.SIGYT = -100.0F;
  r.EPSYT = -0.5F;
  r.EPSILONF = -1.0F;
  r.EPSCR = 0.001F;
  r.I = 0.1F;
  TSTATE t = kolv::initial_truss_state(r);
  t.TLEN = 5.1F;  // shortened by 0.1 against the current length 5: well on the path
  t.ISTAT = kolv::truss_state::buckled;
  t.TEPS = static_cast<float>((5.1 - bar.L) / 5.1);
  TrussArrays a;
  compute(r, t, a);
  ASSERT_EQ(t.ISTAT, kolv::truss_state::buckled);
  TSTATE u = t;
  double ET = 0.0;
  kolv::MODLT(r, u, 1.0F, 2, 0.0, ET);
  const double k = 3.0 * ET / 5.1;
  expect_rel(K(a, 1, 1), bar.c * bar.c * k, rel, "K(1,1)");
}

TEST_F(TrussForces, TemperatureStrainEntersTheLawAndTheForce) {
  TrussRecord r = bar.record();
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  TrussInputs pass;
  pass.heated = true;
  pass.EPST0 = 0.001F;
  pass.EPST = 0.002F;
  compute(r, t, a, pass);
  EXPECT_FLOAT_EQ(t.TEPS, 0.001F);
  EXPECT_FLOAT_EQ(t.TSIG, 0.2F);  // the law's stress, without the thermal term
  const double N = -3.0 * (static_cast<double>(t.TSIG) + 200.0 * static_cast<double>(0.002F));
  expect_rel(a.R[0], N * bar.c, rel, "force");
}

TEST_F(TrussForces, InitialStressWithoutModulusIsAConstantForce) {
  TrussRecord r = bar.record();
  r.E = 0.0F;
  r.STRSI = 4.0F;  // tension
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  a.D[2] = 0.05;
  TrussInputs pass;
  pass.HVAL = {1.0F, 2.0F};
  compute(r, t, a, pass);
  EXPECT_EQ(t.TSIG, -4.0F);
  expect_rel(a.R[0], 2.0 * 3.0 * 4.0 * bar.c, rel, "force");
  for (const double k : a.K) EXPECT_EQ(k, 0.0);
}

TEST_F(TrussForces, NoStiffnessWhenThePreviousHistoryValueIsZero) {
  TrussRecord r = bar.record();
  r.STRSI = -2.0F;
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  TrussInputs pass;
  pass.HVALO1 = 0.0F;
  compute(r, t, a, pass);
  expect_rel(a.R[0], -3.0 * 2.0 * bar.c, rel, "force");
  for (const double k : a.K) EXPECT_EQ(k, 0.0);
}

TEST_F(TrussForces, AddedTrussStartsFromItsInitialStrainAtItsCurrentLength) {
  control.NLOPT = 2;
  TrussRecord r = bar.record();
  r.XL0 = 4.0F;  // the mesh has moved since input
  r.EPS0 = 0.01F;
  TSTATE t = kolv::initial_truss_state(r);
  TrussArrays a;
  TrussInputs pass;
  pass.added_now = true;
  compute(r, t, a, pass);
  EXPECT_NEAR(t.TLEN, bar.L / 1.01, 1e-5);
  EXPECT_NEAR(t.TEPS, -0.01F, 1e-6);
}

// TELPC through the element and state files and the band.
class TrussPackage : public ::testing::Test {
 protected:
  TrussPackage() {
    project.enter();
    T9.open("T9.TMP", kolv::element_record_bytes, true);
    T10.open("T10.TMP", 4097 * 4, true);
    T11.open("T11.TMP", 4097 * 4, true);
    band.allocate(4, 4);
  }
  void write_records(const std::vector<TrussRecord>& records) {
    for (const TrussRecord& r : records) kolv::write_element_record(T9, r);
  }
  // The call of a pass over the fixture's files, the increments DU and the bar's coordinates.
  kolv::ElementCall call() {
    kolv::ElementCall c{band};
    c.NEQ = static_cast<int>(DU.size());
    c.DU = DU;
    c.NREMIT = s.CONTROL.NREMIT;
    c.X = bar.X;
    c.Y = bar.Y;
    return c;
  }
  // One element pass over n trusses; the state files change roles afterwards.
  void pass(int n, kolv::ElementCall p) {
    T9.rewind();
    T10.rewind();
    T11.rewind();
    std::fill(band.RLOAD.begin(), band.RLOAD.end(), 0.0);
    p.DU = DU;
    for (int e = 0; e < n; ++e) kolv::TELPC(s, p, kolv::FrameFiles{T9, T10, T11, nullptr});
    std::swap(T10, T11);
  }
  std::vector<TSTATE> states(int n) {
    T10.rewind();
    std::vector<TSTATE> v(static_cast<std::size_t>(n));
    for (TSTATE& t : v) EXPECT_TRUE(kolv::read_state_record(T10, t));
    return v;
  }
  bool band_is_zero() const {
    const std::span<const double> BANDK = band.in_memory()->BANDK();
    return std::all_of(BANDK.begin(), BANDK.end(), [](double v) { return v == 0.0; });
  }

  kolv::test::TempProject project;
  std::istringstream in;
  std::ostringstream out;
  kolv::Console console{in, out};
  kolv::Solver s{console};
  kolv::RecordFile T9, T10, T11;
  kolv::BandSystem band;
  std::vector<float> DU = std::vector<float>(4, 0.0F);
  Bar bar;
};

TEST_F(TrussPackage, DummyBetweenTwoTrussesIsCopiedThrough) {
  TrussRecord first = bar.record();
  first.STRSI = 2.0F;
  TrussRecord dummy = bar.record();
  dummy.NEL = -2;
  TrussRecord third = bar.record();
  third.NEL = 3;
  third.STRSI = 5.0F;
  write_records({first, dummy, third});
  kolv::ElementCall p = call();
  pass(3, p);
  std::vector<TSTATE> v = states(3);
  EXPECT_EQ(v[0].NEL, 1);
  EXPECT_EQ(v[1].NEL, 0);
  EXPECT_EQ(v[2].NEL, 3);
  EXPECT_EQ(v[2].TSIG, -5.0F);
  // Both tensions act on the same equations: 3 (2 + 5) along the axis at node I.
  EXPECT_NEAR(band.RLOAD[0], 3.0 * 7.0 * bar.c, 1e-5);
  EXPECT_NEAR(band.RLOAD[3], -3.0 * 7.0 * bar.s, 1e-5);
  p.IFLAG = 1;
  pass(3, p);
  v = states(3);
  EXPECT_EQ(v[1].NEL, 0);
  EXPECT_EQ(v[2].TSIG, -5.0F);
}

TEST_F(TrussPackage, RemovalReleasesTheForcesInEqualParts) {
  s.CONTROL.NREMIT = 4;
  TrussRecord r = bar.record();
  r.STRSI = 2.0F;
  write_records({r});
  const double R0 = 3.0 * 2.0 * bar.c;
  kolv::ElementCall p = call();
  p.IACT = kolv::Activity::removed;
  for (int iteration = 1; iteration <= 4; ++iteration) {
    p.step.ITER = iteration;
    p.IFLAG = iteration == 1 ? 0 : 1;
    if (iteration > 1) DU = {1.0F, 1.0F, 1.0F, 1.0F};  // not taken once the forces are saved
    pass(1, p);
    EXPECT_NEAR(band.RLOAD[0], R0 * (4 - iteration) / 4.0, 1e-5) << "iteration " << iteration;
    EXPECT_NEAR(band.RLOAD[2], -R0 * (4 - iteration) / 4.0, 1e-5) << "iteration " << iteration;
  }
  EXPECT_TRUE(band_is_zero());
  EXPECT_NEAR(states(1)[0].TFREM[0], R0, 1e-5);
}

TEST_F(TrussPackage, RemovalInOneIterationUpdatesTheStateOnly) {
  s.CONTROL.NREMIT = 1;
  write_records({bar.record()});
  DU = {0.0F, 0.0F, static_cast<float>(-0.01 * bar.c), static_cast<float>(-0.01 * bar.s)};
  kolv::ElementCall p = call();
  p.IACT = kolv::Activity::removed;
  pass(1, p);
  EXPECT_NEAR(states(1)[0].TSIG, 200.0 * 0.01 / bar.L, 1e-5);
  EXPECT_TRUE(std::all_of(band.RLOAD.begin(), band.RLOAD.end(), [](double v) { return v == 0.0; }));
  p.step.ITER = 2;
  p.IFLAG = 1;
  pass(1, p);
  EXPECT_NEAR(states(1)[0].TSIG, 200.0 * 0.01 / bar.L, 1e-5);  // copied through, not loaded again
  EXPECT_TRUE(band_is_zero());
}

TEST_F(TrussPackage, StoredFactorsTakeTheForceVectorOnly) {
  TrussRecord r = bar.record();
  r.STRSI = 2.0F;
  write_records({r});
  kolv::ElementCall p = call();
  p.step.KKK = 2;
  pass(1, p);
  EXPECT_TRUE(band_is_zero());
  EXPECT_NEAR(band.RLOAD[0], 6.0 * bar.c, 1e-5);
  p.step.KKK = 1;
  p.IFLAG = 1;
  pass(1, p);
  EXPECT_NEAR(band.entry(1, 1), 600.0 / bar.L * bar.c * bar.c, 1e-4);
  EXPECT_NEAR(band.entry(1, 3), -600.0 / bar.L * bar.c * bar.c, 1e-4);
}

TEST_F(TrussPackage, InactiveTrussIsCopiedThrough) {
  TrussRecord r = bar.record();
  r.STRSI = 2.0F;
  write_records({r});
  kolv::ElementCall p = call();
  p.IACT = kolv::Activity::inactive;
  pass(1, p);
  EXPECT_EQ(states(1)[0].NEL, 0);
  EXPECT_EQ(states(1)[0].TSIG, -2.0F);
  EXPECT_TRUE(std::all_of(band.RLOAD.begin(), band.RLOAD.end(), [](double v) { return v == 0.0; }));
}

// What the package refuses: a record missing in "T9.TMP", a state missing in the state file, and an
// equation number beyond the equations of the pass, also for a truss added at this step, whose
// increments are not taken. Each ends the run through the error stop with its message.
TEST_F(TrussPackage, MissingRecordsAndEquationsOutsideThePassStopTheRun) {
  struct Case {
    const char* name;
    bool record;        // the truss's record is on the element file
    int IFLAG;          // 1: its state is read from the (empty) state file
    kolv::Activity IACT;
    int last_equation;  // LM(4) of the record, of the 4 equations of DU
    std::vector<std::string> message;
  };
  const std::vector<std::string> outside = {" THE EQUATIONS OF ELEMENT 7 DO NOT FIT THE BAND",
                                            " EQUATION 5 IS ABOVE THE 4 EQUATIONS OF THE PASS"};
  const std::vector<Case> cases = {
      {"no record", false, 0, kolv::Activity::active, 4, {" THE RECORD OF ELEMENT 7", " IS MISSING IN T9.TMP"}},
      {"no state", true, 1, kolv::Activity::active, 4,
       {" THE STATE RECORD OF ELEMENT 7", " IS MISSING IN THE STATE FILE"}},
      {"equation 5 of 4", true, 0, kolv::Activity::active, 5, outside},
      {"equation 5 of 4, added now", true, 0, kolv::Activity::added, 5, outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kolv::Solver run{console};
    kolv::RecordFile records, old_states, new_states;
    records.open("T9-CHECK.TMP", kolv::element_record_bytes, true);
    old_states.open("T10-CHECK.TMP", 4097 * 4, true);
    new_states.open("T11-CHECK.TMP", 4097 * 4, true);
    if (c.record) {
      TrussRecord r = bar.record();
      r.LM[3] = c.last_equation;
      kolv::write_element_record(records, r);
      records.rewind();
    }
    kolv::ElementCall p = call();
    p.element = 7;
    p.IFLAG = c.IFLAG;
    p.IACT = c.IACT;
    EXPECT_THROW(kolv::TELPC(run, p, kolv::FrameFiles{records, old_states, new_states, nullptr}), kolv::StopError);
    std::vector<std::string> expected = {" " + std::to_string(c.message.size())};
    expected.insert(expected.end(), c.message.begin(), c.message.end());
    EXPECT_EQ(kolv::solver_test::message_lines(kolv::test::TempProject::read(project.work() / "MESSAGE.INP")),
              expected);
    EXPECT_TRUE(band_is_zero());
  }
}

}  // namespace
