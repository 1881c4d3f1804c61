// Trusses whose members yield, go slack, slip or buckle and then unload: under scheme 0 the kept
// stiffness takes the member's elastic modulus (or bond stiffness), and the iterations converge to
// the closed-form answers, as they do under a new tangent in every iteration (scheme -1) and with a
// load reached in several steps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "truss_model.hpp"

namespace {

using kolv::truss_test::ModelTruss;
using kolv::truss_test::TrussModel;
using kolv::truss_test::TrussRun;

using kolv::truss_test::fixed;
using kolv::truss_test::x_free;
using kolv::truss_test::x_slip_free;

ModelTruss bar(int NEL, double E, double A) {
  ModelTruss t;
  t.NEL = NEL;
  t.I = 1;
  t.J = 2;
  t.E = E;
  t.A = A;
  return t;
}

// Two bars of length 2 in parallel: a stiff one (E A/L = 750) that yields at a force of 1 and an
// elastic one (250). Pulled (or pushed) by 3 at step 1 and 0.5 at steps 2 and 3: at step 1 the first
// yields and the second carries 2, u = 0.008; at step 2 both unload elastically by 2.5/1000 to
// 0.0055. A kept stiffness of the second bar alone (250 against 1000) would overshoot threefold.
// The elastic stiffness kept at step 1 (1000 against the 250 left after yield) takes off a quarter
// of the error in each iteration: 80 iterations bring it below the tolerance.
TrussModel yielding_pair(bool in_tension) {
  TrussModel m;
  m.NSTEP = 3;
  m.NITER = 80;
  m.ISCHEME = 0;
  m.TOL = 1e-7;
  m.nodes = {{fixed, 0, 0}, {x_free, 2, 0}};
  ModelTruss yielding = bar(1, 3000, 0.5);
  if (in_tension) {
    yielding.SIGYC = 100.0;
    yielding.SIGYT = 2.0;
    yielding.EPSILONF = 0.5;
  } else {
    yielding.SIGYC = 2.0;
    yielding.SIGYT = 100.0;
    yielding.EPSILONF = 0.5;
  }
  m.trusses = {yielding, bar(2, 1000, 0.5)};
  m.loads = {{2, 1, in_tension ? 1.0 : -1.0}};
  m.curve = {0, 3, 0.5, 0.5, 0.5};
  return m;
}

class TrussKeptStiffness : public TrussRun {
 protected:
  bool converged() const { return console_text().find("WITHOUT CONVERGENCE") == std::string::npos; }
};

TEST_F(TrussKeptStiffness, YieldedBarUnloadsElasticallyInTensionAndCompression) {
  // Under the kept stiffness of scheme 0, under a new tangent in every iteration (scheme -1) and
  // with the load of step 1 reached in three steps: the same ends.
  for (const bool tension : {true, false}) {
    for (const auto& [scheme, split] : {std::pair{0, false}, std::pair{-1, false}, std::pair{-1, true}}) {
      SCOPED_TRACE(std::string(tension ? "tension" : "compression") + ", scheme " + std::to_string(scheme) +
                   (split ? ", first load in three steps" : ""));
      printed.clear();
      out.str("");
      TrussModel m = yielding_pair(tension);
      m.ISCHEME = scheme;
      const int first = split ? 3 : 1;  // the step that reaches the load of 3
      if (split) {
        m.NSTEP = 5;
        m.curve = {0, 1, 2, 3, 0.5, 0.5, 0.5};
      }
      ASSERT_TRUE(run(m));
      EXPECT_TRUE(converged()) << console_text();
      const double sign = tension ? 1.0 : -1.0;
      ASSERT_EQ(printed.size(), static_cast<std::size_t>(m.NSTEP));
      EXPECT_NEAR(step(first).TU[0], sign * 0.008, 1e-5 * 0.008);
      EXPECT_EQ(step(first).states[0].ISTAT, tension ? 1 : 3);
      // The step that unloads: both bars elastic, the first after yield (state 2 or 4) at
      // -2 + 3000 x 0.00125 = 1.75 against its yield stress (compression positive).
      for (const int k : {first + 1, first + 2}) {
        EXPECT_NEAR(step(k).TU[0], sign * 0.0055, 1e-5 * 0.0055) << "step " << k;
        EXPECT_EQ(step(k).states[0].ISTAT, tension ? 2 : 4);
        EXPECT_NEAR(step(k).states[0].TSIG, sign * 1.75, 1e-3);
      }
    }
  }
}

TEST_F(TrussKeptStiffness, SlippingBondTakesItsBondStiffnessAndReverses) {
  // Two bond-slip bars on the same nodes loaded on their x slip freedoms (SLIPA = 3.14156 x 0.1 x 2
  // each): the weak incremental bond (k 300, strength 1) slips at step 1, where the slip s1 carries
  // 6 = SLIPA (1 + 100 s1); at step 2 the load falls to 0.5 and the slip must reverse it to -1
  // (a reversal of 2/300 is far smaller than the slip's fall): 0.5 = SLIPA (-1 + 100 s2).
  TrussModel m;
  m.NSTEP = 3;
  m.NITER = 80;
  m.ISCHEME = 0;
  m.TOL = 1e-7;
  m.nodes = {{x_slip_free, 0, 0}, {x_slip_free, 2, 0}};
  ModelTruss weak = bar(1, 1000, 0.5);
  weak.MS = 2;
  weak.Kslip = 300;
  weak.Cmax = 1;
  weak.Dslip = 0.1;
  ModelTruss strong = bar(2, 1000, 0.5);
  strong.MS = 1;
  strong.Kslip = 100;
  strong.Cmax = 1000;
  strong.Dslip = 0.1;
  m.trusses = {weak, strong};
  m.loads = {{1, 4, 0.5}, {2, 4, 0.5}};
  m.curve = {0, 6, 0.5, 0.5, 0.5};
  const double SLIPA = static_cast<float>(0.1F * 3.14156F * 2.0F);
  const double s2 = (0.5 / SLIPA + 1.0) / 100.0;
  // Under scheme 0 and under a new tangent in every iteration (scheme -1): the same end.
  for (const int scheme : {0, -1}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    printed.clear();
    out.str("");
    m.ISCHEME = scheme;
    ASSERT_TRUE(run(m));
    EXPECT_TRUE(converged()) << console_text();
    for (const int k : {2, 3}) {
      EXPECT_NEAR(step(k).TU[0], s2, 1e-5 * s2) << "step " << k;
      EXPECT_FLOAT_EQ(step(k).states[0].TBOND, -1.0F);
    }
  }
}

TEST_F(TrussKeptStiffness, BuckledStrutStraightensOntoItsElasticLine) {
  // A strut of length 10 (E A/L = 100, Euler strain 0.001) beside a bar of stiffness 1, pushed onto
  // its post-buckling path at step 2 and back to 0.5 at step 3, where both are elastic again:
  // u = -0.5/101. A kept path tangent (about 0.1 against 101) would overshoot a thousandfold. Scheme
  // -1 forms a new stiffness in each iteration and serves as the reference. On the post-buckling
  // path the kept stiffness (about 101 against a tangent of about 1) leaves 0.99 of the error at
  // each iteration: scheme 0 takes some 1500 iterations to the tolerance, where 40 ended its steps
  // far from balance.
  for (const int scheme : {-1, 0}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    printed.clear();
    out.str("");
    TrussModel m;
    m.NSTEP = 4;
    m.NITER = scheme == 0 ? 3000 : 40;
    m.ISCHEME = scheme;
    m.TOL = 1e-6;
    m.nodes = {{fixed, 0, 0}, {x_free, 10, 0}};
    ModelTruss strut = bar(1, 1000, 1);
    strut.SIGYC = 100;
    strut.inertia = static_cast<float>(0.001 * 100.0 / (std::numbers::pi * std::numbers::pi));
    strut.SIGYT = 100;
    strut.EPSILONF = 1;
    ModelTruss beside = bar(2, 1, 10);
    beside.I = 1;
    m.trusses = {strut, beside};
    m.loads = {{2, 1, -1.0}};
    // Up the path in small steps, where even a stiffness kept from the elastic line follows it.
    m.curve = {0, 0.5, 1.05, 1.1, 0.5, 0.5};
    ASSERT_TRUE(run(m));
    EXPECT_TRUE(converged()) << console_text();
    EXPECT_EQ(step(3).states[0].ISTAT, 5);
    EXPECT_NEAR(step(4).TU[0], -0.5 / 101.0, 1e-4 * 0.5 / 101.0);
    EXPECT_EQ(step(4).states[0].ISTAT, 0);
  }
}

TEST_F(TrussKeptStiffness, FracturedBarCarriesNothingWhateverTheStiffness) {
  // The stiff bar fractures at a strain of 0.001 at step 1 and carries nothing after it: its tangent
  // of 0 is its response to unloading too, and the step that unloads agrees with the elastic bar
  // alone, u = 0.5/250.
  TrussModel m = yielding_pair(true);
  m.trusses[0].EPSILONF = 0.001;
  ASSERT_TRUE(run(m));
  EXPECT_EQ(step(1).states[0].ISTAT, 7);
  for (const int k : {2, 3}) EXPECT_NEAR(step(k).TU[0], 0.002, 1e-6) << "step " << k;
}

TEST_F(TrussKeptStiffness, SlackBarIsInEquilibriumAfterItIsPushedBack) {
  // A bar without tensile strength goes slack at step 1 and is pushed back at step 2: past its
  // reference strain (0) it is taut again, and both bars carry the push elastically, u = -0.5/1000,
  // under either scheme.
  for (const int scheme : {0, -1}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    printed.clear();
    out.str("");
    TrussModel m = yielding_pair(true);
    m.ISCHEME = scheme;
    m.trusses[0].SIGYT = 0.0;
    m.trusses[0].EPSILONF = 0.0;
    m.curve = {0, 3, -0.5, -0.5, -0.5};
    ASSERT_TRUE(run(m));
    EXPECT_TRUE(converged()) << console_text();
    EXPECT_EQ(step(1).states[0].ISTAT, 1);
    for (const int k : {2, 3}) {
      EXPECT_NEAR(step(k).TU[0], -0.0005, 1e-5 * 0.0005) << "step " << k;
      // Stresses are positive in shortening: A1 sigma1 + A2 sigma2 holds the push of 0.5.
      const double carried = 0.5 * step(k).states[0].TSIG + 0.5 * step(k).states[1].TSIG;
      EXPECT_NEAR(carried, 0.5, 1e-4) << "step " << k;
    }
  }
}

}  // namespace
