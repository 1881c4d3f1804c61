// The truss laws by hand: every case of the axial state machine, the elastica lookup, the buckling
// branch with its first yield and its unloading, and the bond-slip law; an increment that crosses
// several branches against the same increment in pieces, and against hand values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "solver/elastica_table.hpp"
#include "solver/truss_state_update.hpp"

namespace {

using kolv::TrussLaw;
namespace ts = kolv::truss_state;

constexpr double tight = 1e-12;
constexpr double pi2 = std::numbers::pi * std::numbers::pi;

// Strengths of the law: E' = 1000, compressive yield 10 (strain 0.01), tensile yield -8 (strain
// -0.008), fracture strain -0.05; a stocky strut (Euler strain above its yield strain) or a slender
// one (Euler strain 0.002, its length, area and inertia consistent with it).
enum class Strengths { both, no_tension, no_compression };
enum class Strut { stocky, slender };

TrussLaw law(Strengths strengths, Strut strut) {
  TrussLaw w;
  w.EP = 1000.0;
  w.SIGYC = 10.0;
  w.EPSYC = 0.01;
  w.SIGYT = -8.0;
  w.EPSYT = -0.008;
  w.EPSF = -0.05;
  w.EPSCR = 1.0e30;
  w.SIGPB = 1.0e30;
  w.XPB = 1.0e30;
  w.A = 1.0;
  w.L = 10.0;
  if (strut == Strut::slender) {
    w.EPSCR = 0.002;
    w.I = w.EPSCR * w.L * w.L * w.A / pi2;  // so that the stress unit times pi^2 is E' times EPSCR
  }
  if (strengths == Strengths::no_tension) w.SIGYT = w.EPSYT = 0.0;
  if (strengths == Strengths::no_compression) {
    w.SIGYC = w.EPSYC = 0.0;
    w.EPSCR = 1.0e30;
  }
  return w;
}

// The stress unit E' I/(L^2 A) of a law.
double stress_unit(const TrussLaw& w) { return w.EP * w.I / (w.L * w.L * w.A); }

// The elastica stress at shortening x for the stress unit su, by the table rows that hold x.
double elastica_stress(double x, double su) {
  std::size_t i = 1;
  while (i + 1 < kolv::elastica_rows && kolv::elastica_X[i] < x) ++i;
  const auto& X = kolv::elastica_X;
  const auto& Y = kolv::elastica_Y;
  return su * (Y[i - 1] + (x - X[i - 1]) * (Y[i] - Y[i - 1]) / (X[i] - X[i - 1]));
}

struct Case {
  const char* name;
  Strengths strengths;
  Strut strut;
  int state;             // before the increment
  double sigma, eps, eps0;  // before the increment
  double deps;
  int expected_state;
  double expected_sigma;  // NaN: the elastica stress at expected_x
  double expected_ET;     // NaN: the elastica slope (not checked here)
  double expected_eps0;
  double expected_x = 0.0;  // shortening of the elastica lookup
};

constexpr double elastica = std::numeric_limits<double>::quiet_NaN();

class StateMachine : public ::testing::TestWithParam<Case> {};

TEST_P(StateMachine, MovesAsTheTablesSay) {
  const Case& c = GetParam();
  TrussLaw w = law(c.strengths, c.strut);
  w.ISTAT = c.state;
  w.SIG = c.sigma;
  w.EPS = c.eps + c.deps;
  w.EPS0 = c.eps0;
  double ET = -1.0;
  kolv::TMODEL(w, c.deps, ET, 1);
  EXPECT_EQ(w.ISTAT, c.expected_state);
  if (std::isnan(c.expected_sigma)) {
    EXPECT_NEAR(w.SIG, elastica_stress(c.expected_x, stress_unit(w)), tight);
    EXPECT_GT(ET, 0.0);
  } else {
    EXPECT_NEAR(w.SIG, c.expected_sigma, tight);
    EXPECT_NEAR(ET, c.expected_ET, tight);
  }
  EXPECT_NEAR(w.EPS0, c.expected_eps0, tight);
  EXPECT_NEAR(w.EPS, c.eps + c.deps, tight);
}

using S = Strengths;
constexpr Strut stocky = Strut::stocky;
constexpr Strut slender = Strut::slender;

INSTANTIATE_TEST_SUITE_P(
    TrussLaw, StateMachine,
    ::testing::Values(
        // State 0, both strengths.
        Case{"E0BothTensionYield", S::both, stocky, 0, 0, 0, 0, -0.009, 1, -8, 0, -0.001},
        Case{"E0BothCompressionYield", S::both, stocky, 0, 0, 0, 0, 0.011, 3, 10, 0, 0.001},
        Case{"E0BothBuckles", S::both, slender, 0, 0, 0, 0, 0.003, 5, elastica, elastica, 0, 0.001},
        Case{"E0BothElastic", S::both, stocky, 0, 0, 0, 0, 0.001, 0, 1, 1000, 0},
        // State 0, no tensile strength.
        Case{"E0SlackInTension", S::no_tension, stocky, 0, 0, 0, 0, -0.001, 1, 0, 0, 0},
        Case{"E0NoTensionCompressionYield", S::no_tension, stocky, 0, 0, 0, 0, 0.011, 3, 10, 0, 0.001},
        Case{"E0NoTensionBuckles", S::no_tension, slender, 0, 0, 0, 0, 0.003, 5, elastica, elastica, 0, 0.001},
        Case{"E0NoTensionElastic", S::no_tension, stocky, 0, 0, 0, 0, 0.001, 0, 1, 1000, 0},
        // State 0, no compressive strength.
        Case{"E0SlackInCompression", S::no_compression, stocky, 0, 0, 0, 0, 0.001, 3, 0, 0, 0},
        Case{"E0NoCompressionTensionYield", S::no_compression, stocky, 0, 0, 0, 0, -0.009, 1, -8, 0, -0.001},
        Case{"E0NoCompressionElastic", S::no_compression, stocky, 0, 0, 0, 0, -0.001, 0, -1, 1000, 0},
        // State 1, both strengths: at -8 with strain -0.009 and reference strain -0.001.
        Case{"T1BothFractures", S::both, stocky, 1, -8, -0.009, -0.001, -0.05, 7, 0, 0, -0.05},
        Case{"T1BothStaysYielding", S::both, stocky, 1, -8, -0.009, -0.001, -0.001, 1, -8, 0, -0.002},
        Case{"T1BothCompressionYield", S::both, stocky, 1, -8, -0.009, -0.001, 0.02, 3, 10, 0, 0.001},
        Case{"T1BothBuckles", S::both, slender, 1, -8, -0.009, -0.001, 0.0105, 5, elastica, elastica, -0.001,
             0.0005},
        Case{"T1BothUnloads", S::both, stocky, 1, -8, -0.009, -0.001, 0.002, 2, -6, 1000, -0.001},
        // State 1 without tensile strength: slack at strain -0.005 (reference 0), or -0.0005.
        Case{"T1SlackStaysSlack", S::no_tension, stocky, 1, 0, -0.005, 0, -0.001, 1, 0, 0, 0},
        // Taut again once the strain passes the reference strain 0: E' times the 0.001 beyond it.
        Case{"T1SlackTakesCompression", S::no_tension, stocky, 1, 0, -0.005, 0, 0.006, 4, 1, 1000, 0},
        Case{"T1SlackYieldsInCompression", S::no_tension, stocky, 1, 0, -0.005, 0, 0.016, 3, 10, 0, 0.001},
        Case{"T1SlackBuckles", S::no_tension, slender, 1, 0, -0.005, 0, 0.008, 5, elastica, elastica, 0, 0.001},
        Case{"T1SlackBackOnTheElasticLine", S::no_tension, slender, 1, 0, -0.0005, 0, 0.0006, 0, 0.1, 1000, 0},
        // State 1 without compressive strength.
        Case{"T1NoCompressionGoesSlack", S::no_compression, stocky, 1, -8, -0.009, -0.001, 0.009, 3, 0, 0, -0.001},
        Case{"T1NoCompressionFractures", S::no_compression, stocky, 1, -8, -0.009, -0.001, -0.05, 7, 0, 0, -0.05},
        Case{"T1NoCompressionStaysYielding", S::no_compression, stocky, 1, -8, -0.009, -0.001, -0.001, 1, -8, 0,
             -0.002},
        Case{"T1NoCompressionUnloads", S::no_compression, stocky, 1, -8, -0.009, -0.001, 0.002, 2, -6, 1000, -0.001},
        // State 2: elastic after tensile yield, at -6 with strain -0.007 and reference -0.001.
        Case{"A2TensionYield", S::both, stocky, 2, -6, -0.007, -0.001, -0.003, 1, -8, 0, -0.002},
        Case{"A2CompressionYield", S::both, stocky, 2, -6, -0.007, -0.001, 0.018, 3, 10, 0, 0.001},
        Case{"A2Buckles", S::both, slender, 2, -6, -0.007, -0.001, 0.0085, 5, elastica, elastica, -0.001, 0.0005},
        Case{"A2Elastic", S::both, stocky, 2, -6, -0.007, -0.001, 0.001, 2, -5, 1000, -0.001},
        Case{"A2NoCompressionGoesSlack", S::no_compression, stocky, 2, -6, -0.007, -0.001, 0.007, 3, 0, 0, -0.001},
        Case{"A2NoCompressionTensionYield", S::no_compression, stocky, 2, -6, -0.007, -0.001, -0.003, 1, -8, 0,
             -0.002},
        Case{"A2NoCompressionElastic", S::no_compression, stocky, 2, -6, -0.007, -0.001, 0.001, 2, -5, 1000, -0.001},
        // State 3: at 10 with strain 0.011 and reference 0.001.
        Case{"C3BothStaysYielding", S::both, stocky, 3, 10, 0.011, 0.001, 0.001, 3, 10, 0, 0.002},
        Case{"C3BothTensionYield", S::both, stocky, 3, 10, 0.011, 0.001, -0.02, 1, -8, 0, -0.001},
        Case{"C3BothUnloads", S::both, stocky, 3, 10, 0.011, 0.001, -0.002, 4, 8, 1000, 0.001},
        Case{"C3NoTensionStaysYielding", S::no_tension, stocky, 3, 10, 0.011, 0.001, 0.001, 3, 10, 0, 0.002},
        Case{"C3NoTensionGoesSlack", S::no_tension, stocky, 3, 10, 0.011, 0.001, -0.011, 1, 0, 0, 0.001},
        Case{"C3NoTensionUnloads", S::no_tension, stocky, 3, 10, 0.011, 0.001, -0.002, 4, 8, 1000, 0.001},
        // State 3 without compressive strength: slack at strain 0.004, reference 0.003 or 0.
        Case{"C3SlackStaysSlack", S::no_compression, stocky, 3, 0, 0.004, 0.003, 0.001, 3, 0, 0, 0.003},
        Case{"C3SlackTensionYield", S::no_compression, stocky, 3, 0, 0.004, 0.003, -0.009, 1, -8, 0, 0.003},
        Case{"C3SlackTautAfterTension", S::no_compression, stocky, 3, 0, 0.004, 0.003, -0.002, 2, -1, 1000, 0.003},
        Case{"C3SlackTautFromTheStart", S::no_compression, stocky, 3, 0, 0.004, 0.0, -0.005, 0, -1, 1000, 0.0},
        // State 4: elastic after compressive yield, at 8 with strain 0.009 and reference 0.001.
        Case{"A4CompressionYield", S::both, stocky, 4, 8, 0.009, 0.001, 0.003, 3, 10, 0, 0.002},
        Case{"A4TensionYield", S::both, stocky, 4, 8, 0.009, 0.001, -0.018, 1, -8, 0, -0.001},
        Case{"A4Elastic", S::both, stocky, 4, 8, 0.009, 0.001, -0.001, 4, 7, 1000, 0.001},
        Case{"A4NoTensionGoesSlack", S::no_tension, stocky, 4, 8, 0.009, 0.001, -0.009, 1, 0, 0, 0.001},
        Case{"A4NoTensionCompressionYield", S::no_tension, stocky, 4, 8, 0.009, 0.001, 0.003, 3, 10, 0, 0.002},
        Case{"A4NoTensionElastic", S::no_tension, stocky, 4, 8, 0.009, 0.001, -0.001, 4, 7, 1000, 0.001},
        // State 7: fractured for good.
        Case{"F7StaysFractured", S::both, stocky, 7, 0, -0.06, -0.05, 0.07, 7, 0, 0, -0.05}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TrussLaw, LinearLawIsElasticInAnyState) {
  TrussLaw w = law(S::both, stocky);
  w.ISTAT = ts::compression_yield;
  w.SIG = 10.0;
  w.EPS = 0.02;
  double ET = 0.0;
  kolv::TMODEL(w, 0.009, ET, 0);
  EXPECT_EQ(w.ISTAT, ts::elastic);
  EXPECT_NEAR(w.SIG, 19.0, tight);
  EXPECT_EQ(ET, 1000.0);
}

TEST(TrussLaw, ZeroModulusKeepsTheStress) {
  // With the history value 0 the modulus of the step is 0: the trial stress is the stress.
  TrussLaw w = law(S::both, stocky);
  w.EP = 0.0;
  w.SIG = 3.0;
  w.EPS = 0.004;
  double ET = -1.0;
  kolv::TMODEL(w, 0.001, ET, 1);
  EXPECT_EQ(w.ISTAT, ts::elastic);
  EXPECT_EQ(w.SIG, 3.0);
  EXPECT_EQ(ET, 0.0);
}

// EULER: the stress unit times the load ratio of the table, linear between rows.
TEST(Elastica, StartsAtTheEulerStress) {
  double sigma = 0.0, ET = 0.0;
  kolv::EULER(0.0, 2.0, sigma, ET);
  EXPECT_NEAR(sigma, 2.0 * 9.86960440109, 1e-12);
  // The initial slope of the path is about pi^2/2 per unit shortening.
  EXPECT_NEAR(ET / (2.0 * pi2 / 2.0), 1.0, 1e-4);
}

TEST(Elastica, GivesTheLoadRatioAtEachReferenceRow) {
  const std::vector<std::pair<double, double>> rows = {
      {7.69730867863E-05, 9.86998426447}, {3.07877676341E-04, 9.87112397932}, {7.68521533367E-03, 9.90769387357},
      {0.068294276795, 10.2200874441},    {0.261754265205, 11.3854591794},    {0.548850317899, 13.8078557781},
      {0.886248009703, 18.7770731742},    {0.990898083502, 21.2632653534},    {1.00254402887, 21.5854481679}};
  for (const auto& [x, y] : rows) {
    double sigma = 0.0, ET = 0.0;
    kolv::EULER(x, 3.0, sigma, ET);
    EXPECT_NEAR(sigma, 3.0 * y, 1e-12) << "X = " << x;
  }
}

TEST(Elastica, ExtrapolatesBeyondTheLastRowAndBelowTheFirst) {
  const double slope_last = (21.5854481679 - 21.2632653534) / (1.00254402887 - 0.990898083502);
  double sigma = 0.0, ET = 0.0;
  kolv::EULER(1.2, 1.0, sigma, ET);
  EXPECT_NEAR(sigma, 21.2632653534 + (1.2 - 0.990898083502) * slope_last, 1e-9);
  EXPECT_NEAR(ET, slope_last, 1e-9);
  const double slope_first = (9.86998426447 - 9.86960440109) / 7.69730867863E-05;
  kolv::EULER(-1e-4, 1.0, sigma, ET);
  EXPECT_NEAR(sigma, 9.86960440109 - 1e-4 * slope_first, 1e-9);
}

// BUCKLE on a slender strut whose Euler stress E' EPSCR equals the stress unit times pi^2.
TrussLaw buckling_strut() {
  TrussLaw w = law(S::both, slender);
  w.SIGPB = 2.5;
  w.XPB = 0.05;
  return w;
}

TEST(Buckle, EntersThePathJustAboveTheEulerStrain) {
  TrussLaw w = buckling_strut();
  double ET = 0.0;
  kolv::BUCKLE(w, w.EPSCR + 1e-6, ET);
  EXPECT_EQ(w.ISTAT, ts::buckled);
  const double euler_stress = w.EP * w.EPSCR;
  EXPECT_GT(w.SIG, euler_stress);
  EXPECT_NEAR(w.SIG / euler_stress, 1.0, 1e-5);
  EXPECT_NEAR(ET / (stress_unit(w) * pi2 / 2.0), 1.0, 1e-4);
}

TEST(Buckle, YieldsBeyondTheFirstYieldShorteningFromEveryState) {
  for (const int state : {0, 1, 2, 5, 6}) {
    TrussLaw w = buckling_strut();
    w.ISTAT = state;
    w.EPS0 = state == 1 || state == 2 ? -0.001 : 0.0;
    double ET = -1.0;
    kolv::BUCKLE(w, w.EPSCR + w.EPS0 + w.XPB, ET);
    EXPECT_EQ(w.ISTAT, ts::buckled_yielding) << "from state " << state;
    EXPECT_EQ(w.SIG, 2.5);
    EXPECT_EQ(ET, 0.0);
  }
  // Back below the first-yield shortening the strut returns to the path.
  TrussLaw w = buckling_strut();
  w.ISTAT = ts::buckled_yielding;
  double ET = 0.0;
  kolv::BUCKLE(w, w.EPSCR + 0.01, ET);
  EXPECT_EQ(w.ISTAT, ts::buckled);
  EXPECT_NEAR(w.SIG, elastica_stress(0.01, stress_unit(w)), tight);
}

TEST(Buckle, FollowsThePathFromTheReferenceStrainAfterTensileYield) {
  TrussLaw w = buckling_strut();
  w.ISTAT = ts::buckled;
  w.EPS0 = -0.001;
  double ET = 0.0;
  kolv::BUCKLE(w, 0.003, ET);
  EXPECT_EQ(w.ISTAT, ts::buckled);
  EXPECT_NEAR(w.SIG, elastica_stress(0.003 - 0.002 + 0.001, stress_unit(w)), tight);
}

struct Unloading {
  const char* name;
  bool tensile_strength;
  double eps0, eps;
  int state;
  double sigma, ET, eps0_after;
};

class BuckleUnloading : public ::testing::TestWithParam<Unloading> {};

TEST_P(BuckleUnloading, LeavesThePath) {
  const Unloading& c = GetParam();
  TrussLaw w = buckling_strut();
  if (!c.tensile_strength) w.SIGYT = w.EPSYT = 0.0;
  w.ISTAT = ts::buckled;
  w.EPS0 = c.eps0;
  double ET = -1.0;
  kolv::BUCKLE(w, c.eps, ET);
  EXPECT_EQ(w.ISTAT, c.state);
  EXPECT_NEAR(w.SIG, c.sigma, tight);
  EXPECT_NEAR(ET, c.ET, tight);
  EXPECT_NEAR(w.EPS0, c.eps0_after, tight);
}

INSTANTIATE_TEST_SUITE_P(
    Buckle, BuckleUnloading,
    ::testing::Values(Unloading{"ToTheElasticLine", true, 0.0, 0.001, 0, 1.0, 1000.0, 0.0},
                      Unloading{"ToTheLineAfterTensileYield", true, -0.001, 0.0005, 2, 1.5, 1000.0, -0.001},
                      Unloading{"IntoTensileYield", true, 0.0, -0.009, 1, -8.0, 0.0, -0.001},
                      Unloading{"SlackMemberStillShortened", false, 0.0, 0.001, 0, 1.0, 1000.0, 0.0},
                      Unloading{"SlackMemberLengthened", false, 0.0, -0.001, 1, 0.0, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<Unloading>& info) { return std::string(info.param.name); });

// One increment against the same increment in pieces. A path is a start and a list of legs, each a
// total strain that the strain moves to in one direction; each leg is taken in one call and in
// pieces of several splits, and the state after each leg must agree to rounding.
struct Path {
  const char* name;
  Strengths strengths;
  Strut strut;
  bool first_yield;  // a slender strut whose extreme fibre yields at the shortening 0.05
  std::vector<double> legs;
  std::vector<int> states;  // the state after each leg (of the one-call run)
};

TrussLaw path_law(const Path& p) {
  TrussLaw w = law(p.strengths, p.strut);
  if (p.first_yield) {
    w.SIGPB = 2.5;
    w.XPB = 0.05;
  }
  return w;
}

// Moves the law's strain to target in pieces in the proportions of weights; returns the tangent.
double move_to(TrussLaw& w, double target, const std::vector<double>& weights) {
  double total = 0.0;
  for (const double x : weights) total += x;
  const double start = w.EPS;
  double done = 0.0;
  double ET = 0.0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    done += weights[i];
    const double next = i + 1 == weights.size() ? target : start + (target - start) * (done / total);
    const double d = next - w.EPS;
    w.EPS = next;
    kolv::TMODEL(w, d, ET, 1);
  }
  return ET;
}

class IncrementSplits : public ::testing::TestWithParam<Path> {};

TEST_P(IncrementSplits, OneIncrementEndsWhereItsPiecesEnd) {
  const Path& p = GetParam();
  const std::vector<std::vector<double>> splits = {
      {1.0, 1.0}, {1.0, 2.0, 3.0}, {5.0, 1.0, 1.0, 3.0, 2.0, 7.0, 1.0}, std::vector<double>(40, 1.0)};
  TrussLaw whole = path_law(p);
  std::vector<TrussLaw> pieces(splits.size(), whole);
  for (std::size_t leg = 0; leg < p.legs.size(); ++leg) {
    SCOPED_TRACE("leg " + std::to_string(leg + 1) + " to strain " + std::to_string(p.legs[leg]));
    const double ET = move_to(whole, p.legs[leg], {1.0});
    ASSERT_EQ(whole.ISTAT, p.states[leg]);
    for (std::size_t k = 0; k < splits.size(); ++k) {
      SCOPED_TRACE("split " + std::to_string(k));
      const double ET_pieces = move_to(pieces[k], p.legs[leg], splits[k]);
      EXPECT_EQ(pieces[k].ISTAT, whole.ISTAT);
      EXPECT_NEAR(pieces[k].SIG, whole.SIG, 1e-9);
      EXPECT_NEAR(pieces[k].EPS0, whole.EPS0, 1e-12);
      EXPECT_NEAR(ET_pieces, ET, 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    TrussLaw, IncrementSplits,
    ::testing::Values(
        // Elastic, tensile yield and fracture in one pull.
        Path{"PulledToFracture", S::both, stocky, false, {-0.07}, {7}},
        // Compressive yield, then back through the elastic range into tensile yield and fracture.
        Path{"CompressionYieldThenFracture", S::both, stocky, false, {0.02, -0.03, -0.07}, {3, 1, 7}},
        Path{"YieldInTurns", S::both, stocky, false, {-0.02, 0.02, -0.03, -0.025}, {1, 3, 1, 2}},
        // A member without tensile strength: slack, taut again at its reference strain, yielding in
        // compression, slack again from its new reference strain.
        Path{"SlackAndTaut", S::no_tension, stocky, false, {-0.01, 0.005, 0.02, -0.01, 0.025, 0.008},
             {1, 4, 3, 1, 3, 1}},
        // A member without compressive strength: slack in compression, taut again, yielding in
        // tension, slack, taut again and fractured.
        Path{"SlackInCompressionAndTaut", S::no_compression, stocky, false, {0.01, -0.0045, -0.02, 0.005, -0.07},
             {3, 0, 1, 3, 7}},
        // A slender strut: buckled, unloaded into tensile yield, buckled again after it, fractured.
        Path{"BucklingAndTension", S::both, slender, false, {0.01, -0.02, 0.01, -0.07}, {5, 1, 5, 7}},
        // A slender strut whose extreme fibre yields on the path, unloaded and loaded again.
        Path{"BucklingBeyondFirstYield", S::both, slender, true, {0.08, 0.0, 0.06, 0.03}, {6, 0, 6, 5}},
        // A slender strut without tensile strength: buckled, straightened and slack, buckled again.
        Path{"SlenderSlackMember", S::no_tension, slender, false, {-0.01, 0.01, -0.005, 0.001, 0.004},
             {1, 5, 1, 0, 5}}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

// An increment across several branches, against its end state by hand: the part up to each
// branch's end follows that branch, the rest the next one.
struct Crossing {
  const char* name;
  Strengths strengths;
  Strut strut;
  int state;
  double sigma, eps, eps0;
  double deps;
  int expected_state;
  double expected_sigma, expected_ET, expected_eps0;
};

class BranchCrossing : public ::testing::TestWithParam<Crossing> {};

TEST_P(BranchCrossing, EndsOnTheLastBranch) {
  const Crossing& c = GetParam();
  TrussLaw w = law(c.strengths, c.strut);
  w.ISTAT = c.state;
  w.SIG = c.sigma;
  w.EPS = c.eps + c.deps;
  w.EPS0 = c.eps0;
  double ET = -1.0;
  kolv::TMODEL(w, c.deps, ET, 1);
  EXPECT_EQ(w.ISTAT, c.expected_state);
  EXPECT_NEAR(w.SIG, c.expected_sigma, tight);
  EXPECT_NEAR(ET, c.expected_ET, tight);
  EXPECT_NEAR(w.EPS0, c.expected_eps0, tight);
}

INSTANTIATE_TEST_SUITE_P(
    TrussLaw, BranchCrossing,
    ::testing::Values(
        // Past the fracture strain -0.05 in one pull from rest: fractured, its reference strain the
        // fracture strain.
        Crossing{"ElasticToFracture", S::both, stocky, 0, 0, 0, 0, -0.06, 7, 0, 0, -0.05},
        // From compressive yield (10 at 0.011, reference 0.001): elastic down to -8 at -0.007, then
        // tensile yield, and fracture at -0.05.
        Crossing{"UnloadedIntoTensileYieldAndFracture", S::both, stocky, 3, 10, 0.011, 0.001, -0.081, 7, 0, 0,
                 -0.05},
        // The same pull short of fracture: yielding at -8 with the reference strain -0.03 + 0.008.
        Crossing{"UnloadedIntoTensileYield", S::both, stocky, 3, 10, 0.011, 0.001, -0.041, 1, -8, 0, -0.022},
        // From tensile yield (-8 at -0.009, reference -0.001): elastic up to 10 at 0.009, then
        // compressive yield with the reference strain 0.021 - 0.01.
        Crossing{"TensileYieldToCompressiveYield", S::both, stocky, 1, -8, -0.009, -0.001, 0.03, 3, 10, 0, 0.011},
        // A slack member (reference strain 0.001 after compressive yield) pushed to 0.004: slack up to
        // 0.001, then E' times the 0.003 beyond it.
        Crossing{"SlackTautAtItsReferenceStrain", S::no_tension, stocky, 1, 0, -0.005, 0.001, 0.009, 4, 3, 1000,
                 0.001},
        // Pushed on to 0.0125: taut at 0.001, yielding at 10 from 0.011, reference 0.0125 - 0.01.
        Crossing{"SlackTautAndYielding", S::no_tension, stocky, 1, 0, -0.005, 0.001, 0.0175, 3, 10, 0, 0.0025},
        // Slack in compression at 0.004 (reference 0.003) pulled to -0.0045: taut from 0.003 with
        // E' times -0.0075, short of the tensile yield stress.
        Crossing{"SlackInCompressionTautShortOfYield", S::no_compression, stocky, 3, 0, 0.004, 0.003, -0.0085, 2,
                 -7.5, 1000, 0.003},
        // Pulled on to -0.06: taut from 0.003, yielding from -0.005, fractured at -0.05.
        Crossing{"SlackInCompressionTautToFracture", S::no_compression, stocky, 3, 0, 0.004, 0.003, -0.064, 7, 0, 0,
                 -0.05},
        // A buckled slender strut (reference 0) pulled to -0.06: off the path at the Euler strain
        // 0.002, elastic to -0.008, yielding, fractured.
        Crossing{"BuckledToFracture", S::both, slender, 5, 2.0, 0.004, 0, -0.064, 7, 0, 0, -0.05},
        // A slender slack member pushed to 0.0015: slack up to 0, then on the elastic line short of
        // the Euler strain 0.002.
        Crossing{"SlenderSlackTautAndStraight", S::no_tension, slender, 1, 0, -0.005, 0, 0.0065, 0, 1.5, 1000, 0}),
    [](const ::testing::TestParamInfo<Crossing>& info) { return std::string(info.param.name); });

TEST(TrussLaw, BucklesFromTensileYieldAtTheEulerStress) {
  // From tensile yield (-8 at -0.009, reference -0.001) the strut is elastic up to E' EPSCR = 2 at
  // 0.001 and on the path beyond, its shortening measured from EPSCR + EPS0 = 0.001.
  TrussLaw w = law(S::both, slender);
  w.ISTAT = ts::tension_yield;
  w.SIG = -8.0;
  w.EPS0 = -0.001;
  w.EPS = 0.004;
  double ET = 0.0;
  kolv::TMODEL(w, 0.013, ET, 1);
  EXPECT_EQ(w.ISTAT, ts::buckled);
  EXPECT_NEAR(w.SIG, elastica_stress(0.003, stress_unit(w)), tight);
  EXPECT_EQ(w.EPS0, -0.001);
}

// MODLT on a record and its state.
kolv::TrussRecord truss_record() {
  kolv::TrussRecord r;
  r.E = 1000.0F;
  r.A = 1.0F;
  r.XL0 = 10.0F;
  r.NONLIN = 1;
  r.SIGYC = 10.0F;
  r.EPSYC = 0.01F;
  r.SIGYT = -8.0F;
  r.EPSYT = -0.008F;
  r.EPSILONF = -0.05F;
  r.EPSCR = 1.0e30F;
  r.SIGPB = 1.0e30F;
  r.XPB = 1.0e30F;
  return r;
}

TEST(Modlt, UpdatesTheStateRecord) {
  const kolv::TrussRecord r = truss_record();
  kolv::TSTATE t;
  t.TSIG = 9.0F;
  t.TEPS = 0.009F;
  double ET = 0.0;
  kolv::MODLT(r, t, 1.0F, 1, 0.002, ET);
  EXPECT_EQ(t.ISTAT, ts::compression_yield);
  EXPECT_EQ(t.TSIG, 10.0F);
  EXPECT_EQ(t.TEPS, 0.011F);
  EXPECT_EQ(t.TEPS0, static_cast<float>(static_cast<double>(0.009F) + 0.002 - static_cast<double>(0.01F)));
  EXPECT_EQ(ET, 0.0);
}

TEST(Modlt, TakesTheModulusOfThePreviousStepHistory) {
  const kolv::TrussRecord r = truss_record();
  kolv::TSTATE t;
  double ET = 0.0;
  kolv::MODLT(r, t, 0.5F, 1, 0.001, ET);
  EXPECT_EQ(ET, 500.0);
  EXPECT_FLOAT_EQ(t.TSIG, 0.5F);
}

TEST(Modlt, WithoutModulusOnlyTheStrainAdvances) {
  kolv::TrussRecord r = truss_record();
  r.E = 0.0F;
  kolv::TSTATE t;
  t.ISTAT = ts::after_tension;
  t.TSIG = -3.0F;
  t.TEPS = -0.001F;
  t.TEPS0 = 0.5F;
  double ET = -1.0;
  kolv::MODLT(r, t, 1.0F, 1, 0.004, ET);
  EXPECT_EQ(t.ISTAT, ts::elastic);
  EXPECT_EQ(ET, 0.0);
  EXPECT_EQ(t.TSIG, -3.0F);
  EXPECT_EQ(t.TEPS0, 0.5F);
  EXPECT_FLOAT_EQ(t.TEPS, 0.003F);
}

TEST(Modlt, BucklesOverTheLengthOfTheAnalysis) {
  // A slender strut on the path: the stress unit uses XL0 in a small-displacement analysis and the
  // stress-free length TLEN in a large-displacement one.
  kolv::TrussRecord r = truss_record();
  r.I = 0.02F;
  r.EPSCR = 0.002F;
  kolv::TSTATE t;
  t.ISTAT = ts::buckled;
  t.TLEN = 5.0F;
  t.TEPS = 0.003F;
  for (const int NLOPT : {1, 2}) {
    kolv::TSTATE u = t;
    double ET = 0.0;
    kolv::MODLT(r, u, 1.0F, NLOPT, 0.0, ET);
    const double L = NLOPT == 1 ? 10.0 : 5.0;
    const double su = 1000.0 * static_cast<double>(r.I) / (L * L * 1.0);
    const double x = static_cast<double>(0.003F) - static_cast<double>(0.002F);
    EXPECT_FLOAT_EQ(u.TSIG, static_cast<float>(elastica_stress(x, su))) << "NLOPT " << NLOPT;
  }
}

TEST(Modlt, StateRecordInPiecesEndsWhereOneIncrementEnds) {
  // Through the stored record: a bar pulled past its fracture strain, and a member without tensile
  // strength pulled slack and pushed taut again, each leg in one call and in ten.
  kolv::TrussRecord bar = truss_record();
  kolv::TrussRecord slack = truss_record();
  slack.SIGYT = slack.EPSYT = 0.0F;
  struct Run {
    const kolv::TrussRecord& r;
    std::vector<double> legs;
    int state;
    float sigma, eps0;
  };
  const Run runs[] = {{bar, {-0.06}, ts::fractured, 0.0F, -0.05F},
                      {slack, {-0.01, 0.006}, ts::after_compression, 6.0F, 0.0F}};
  for (const Run& run : runs) {
    kolv::TSTATE whole;
    kolv::TSTATE pieces;
    double ET = 0.0;
    for (const double target : run.legs) {
      kolv::MODLT(run.r, whole, 1.0F, 1, target - whole.TEPS, ET);
      const double start = pieces.TEPS;
      for (int i = 1; i <= 10; ++i) {
        kolv::MODLT(run.r, pieces, 1.0F, 1, start + (target - start) * i / 10.0 - pieces.TEPS, ET);
      }
      EXPECT_EQ(pieces.ISTAT, whole.ISTAT);
      EXPECT_NEAR(pieces.TSIG, whole.TSIG, 1e-4F);
      EXPECT_NEAR(pieces.TEPS, whole.TEPS, 1e-7F);
      EXPECT_NEAR(pieces.TEPS0, whole.TEPS0, 1e-7F);
    }
    EXPECT_EQ(whole.ISTAT, run.state);
    EXPECT_NEAR(whole.TSIG, run.sigma, 1e-4F);
    EXPECT_NEAR(whole.TEPS0, run.eps0, 1e-7F);
  }
}

// MODLT_SLIP: k 100, Cmax 5.
struct SlipCase {
  const char* name;
  int MS;
  float Kslip;
  float bond_before, slip_after;
  double DS;
  float bond, tangent, plastic_slip;
};

class BondSlip : public ::testing::TestWithParam<SlipCase> {};

TEST_P(BondSlip, GivesBondStressAndTangent) {
  const SlipCase& c = GetParam();
  kolv::TrussRecord r;
  r.MS = c.MS;
  r.Kslip = c.Kslip;
  r.Cmax = 5.0F;
  kolv::TSTATE t;
  t.TBOND = c.bond_before;
  t.TSLIP = c.slip_after;
  kolv::MODLT_SLIP(r, t, c.DS);
  EXPECT_FLOAT_EQ(t.TBOND, c.bond);
  EXPECT_FLOAT_EQ(t.TKSLIP, c.tangent);
  EXPECT_NEAR(t.TSLIPP, c.plastic_slip, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    TrussLaw, BondSlip,
    ::testing::Values(SlipCase{"TotalSlipElastic", 1, 100.0F, 0.0F, 0.02F, 0.0, 2.0F, 100.0F, 0.0F},
                      SlipCase{"TotalSlipAtStrength", 1, 100.0F, 0.0F, 0.06F, 0.0, 5.0F, 0.0F, 0.0F},
                      SlipCase{"TotalSlipBackwards", 1, 100.0F, 0.0F, -0.06F, 0.0, -5.0F, 0.0F, 0.0F},
                      SlipCase{"IncrementalElastic", 2, 100.0F, 1.0F, 0.0F, 0.02, 3.0F, 100.0F, 0.0F},
                      SlipCase{"IncrementalPlastic", 2, 100.0F, 4.0F, 0.0F, 0.02, 5.0F, 0.0F, 0.01F},
                      SlipCase{"IncrementalPlasticBackwards", 2, 100.0F, -4.0F, 0.0F, -0.03, -5.0F, 0.0F, 0.02F},
                      SlipCase{"ResidualTangentMode3", 3, 100.0F, 5.0F, 0.0F, 0.01, 5.0F, 0.1F, 0.01F},
                      SlipCase{"ResidualTangentMode9", 9, 100.0F, 5.0F, 0.0F, 0.01, 5.0F, 1.0e-7F, 0.01F},
                      SlipCase{"ResidualTangentMode12", 12, 100.0F, 5.0F, 0.0F, 0.01, 5.0F, 1.0e-10F, 0.01F}),
    [](const ::testing::TestParamInfo<SlipCase>& info) { return std::string(info.param.name); });

// The bond in one slip increment against the same increment in pieces, leg by leg, through a slip
// that reaches the bond strength, reverses to the other side and comes back part of the way. In mode
// 2 by hand (k 100, Cmax 5, elastic over a slip of 0.05 each way): the plastic slip after the legs
// to 0.1, -0.1, 0.2 and 0.15 is 0.05, 0.15, 0.35 and 0.35; the bond stress 5, -5, 5 and 0.
TEST(BondSlipLaw, SlipIncrementEndsWhereItsPiecesEnd) {
  const std::vector<double> legs = {0.1, -0.1, 0.2, 0.15};
  const std::vector<float> plastic = {0.05F, 0.15F, 0.35F, 0.35F};
  const std::vector<float> bond = {5.0F, -5.0F, 5.0F, 0.0F};
  for (const int MS : {1, 2, 3}) {
    kolv::TrussRecord r;
    r.MS = MS;
    r.Kslip = 100.0F;
    r.Cmax = 5.0F;
    kolv::TSTATE whole;
    kolv::TSTATE pieces;
    for (std::size_t l = 0; l < legs.size(); ++l) {
      SCOPED_TRACE("mode " + std::to_string(MS) + ", leg " + std::to_string(l));
      const double DS = legs[l] - whole.TSLIP;
      whole.TSLIP = static_cast<float>(legs[l]);
      kolv::MODLT_SLIP(r, whole, DS);
      const double start = pieces.TSLIP;
      for (int i = 1; i <= 7; ++i) {
        const double next = start + (legs[l] - start) * i * i / 49.0;
        const double ds = next - pieces.TSLIP;
        pieces.TSLIP = static_cast<float>(next);
        kolv::MODLT_SLIP(r, pieces, ds);
      }
      EXPECT_NEAR(pieces.TBOND, whole.TBOND, 1e-5F);
      EXPECT_NEAR(pieces.TSLIPP, whole.TSLIPP, 1e-6F);
      EXPECT_EQ(pieces.TKSLIP, whole.TKSLIP);
      if (MS == 2) {
        EXPECT_NEAR(whole.TSLIPP, plastic[l], 1e-6F);
        EXPECT_NEAR(whole.TBOND, bond[l], 1e-5F);
      }
    }
  }
}

TEST(BondSlipLaw, RaisesAVanishingStiffness) {
  kolv::TrussRecord r;
  r.MS = 2;
  r.Cmax = 5.0F;
  kolv::TSTATE t;
  kolv::MODLT_SLIP(r, t, 1.0);
  EXPECT_EQ(r.Kslip, 1.0e-20F);
  EXPECT_FLOAT_EQ(t.TBOND, 1.0e-20F);
  EXPECT_EQ(t.TKSLIP, 1.0e-20F);
}

TEST(BondSlipLaw, BondWithoutStrengthCarriesNothing) {
  kolv::TrussRecord r;
  r.MS = 2;
  r.Kslip = 100.0F;
  kolv::TSTATE t;
  kolv::MODLT_SLIP(r, t, 0.0);
  EXPECT_EQ(t.TBOND, 0.0F);
  EXPECT_EQ(t.TKSLIP, 0.0F);
}

}  // namespace
