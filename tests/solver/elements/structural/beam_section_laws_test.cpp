// The beam section laws: elastic tangents of the main body by beam condition, the history scaling,
// the cracking and crushing law with its compressive strength, tensile strain and lasting loss of the
// tension limit, the von Mises bar law with its plastic flow against closed forms and a fine
// integration, and the plane-stress bar law; each law with a history gives for an increment what the
// same increment gives in pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/beam_section_laws.hpp"

namespace {

using kolv::Tangent2;

class SectionLaw : public kolv::beam_test::BeamKernelTest {
 protected:
  SectionLaw() {
    record.NEL = 12;
    s.MATTAB.BMAT[1] = kolv::beam_test::elastic_material(1000.0F, 0.3F);
  }
  // Mode 1 on point p of row 1 with material 1 and shear factor 0.8.
  Tangent2 main_body(int p, double de, double dg) {
    Tangent2 D;
    auto c = context();
    kolv::MODLB(c, 1, p, 1, de, dg, 0.8F, D, 1, 0);
    return D;
  }
};

struct ConditionCase {
  int KTYPEB;
  double D11;
};

TEST_F(SectionLaw, ElasticTangentsByBeamCondition) {
  // E 1000, nu 0.3, shear factor 0.8: G = 1000/2.6 and the shear tangent 0.8 G in every condition;
  // the axial tangent is E (uniaxial, 3), E/(1 - nu^2) (plane stress, 2) or the constrained modulus
  // E(1 - nu)/((1 + nu)(1 - 2 nu)) (1 and 0), with no coupling to the shear.
  const ConditionCase cases[] = {{3, 1000.0}, {2, 1000.0 / 0.91}, {1, 700.0 / 0.52}, {0, 700.0 / 0.52}};
  int p = 1;
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.KTYPEB);
    s.CONTROL.KTYPEB = c.KTYPEB;
    const Tangent2 D = main_body(p, 1e-4, 2e-4);
    // The row values are single precision (0.3 and 0.8 are not exact there).
    EXPECT_NEAR(D(1, 1), c.D11, 1e-6 * c.D11);
    EXPECT_NEAR(D(2, 2), 0.8 * 1000.0 / 2.6, 1e-6 * 1000.0);
    EXPECT_EQ(D(2, 1), 0.0);
    EXPECT_EQ(D(1, 2), 0.0);
    EXPECT_NEAR(state.sptm(2, p, 1), c.D11 * 1e-4, 1e-6 * c.D11 * 1e-4);
    EXPECT_NEAR(state.sptm(3, p, 1), 0.8 * 1000.0 / 2.6 * 2e-4, 1e-6 * 0.2);
    EXPECT_FLOAT_EQ(state.epsm(1, p, 1), 1e-4F);
    EXPECT_FLOAT_EQ(state.epsm(2, p, 1), 2e-4F);
    EXPECT_EQ(state.sptm(1, p, 1), 0.0F);
    ++p;
  }
}

TEST_F(SectionLaw, HistoryValuesScaleModulusAndTangent) {
  // The stress takes E HVALO(1); the tangent also the ratio HVAL(1)/HVALO(1).
  step.HVAL = {3.0F, 1.0F};
  step.HVALO = {2.0F, 1.0F};
  const Tangent2 D = main_body(1, 1e-3, 0.0);
  EXPECT_NEAR(state.sptm(2, 1, 1), 2000.0 * 1e-3, 1e-6);
  EXPECT_NEAR(D(1, 1), 3000.0, 1e-9);
  // Material not yet present at the previous step: no stress, no tangent.
  step.HVALO = {0.0F, 1.0F};
  const Tangent2 none = main_body(2, 1e-3, 1e-3);
  EXPECT_EQ(state.sptm(2, 2, 1), 0.0F);
  EXPECT_EQ(none(1, 1), 0.0);
  EXPECT_EQ(none(2, 2), 0.0);
}

// Cracking and crushing: E 1000, nu 0.2, C 1, M 1, K 1. M = 1 gives sin(phi) = 3/7 and
// cos(phi) = sqrt(40)/7, so the strength fc = 1.5 (C + K) = 3 and the tensile strain
// et = 0.6 (C + K)/E = 0.0012.
class CrackingLaw : public SectionLaw {
 protected:
  CrackingLaw() {
    s.MATTAB.BMAT[1] = {1000.0F, 0.2F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 0.0F, 0.0F, 2.0F, 0.0F};
    for (int p = 1; p <= 10; ++p) state.sptm(5, p, 1) = 2.0F;  // tension limit of the points
  }
  static constexpr double fc = 3.0;
  static constexpr double et = 0.0012;
  const double sin_phi = 3.0 / 7.0;
  const double cos_phi = std::sqrt(40.0) / 7.0;
  const double Gb = 0.8 * 1000.0 / 2.4;
};

TEST_F(CrackingLaw, CompressiveStrengthAndTensionBranch) {
  Tangent2 D = main_body(1, -1.5 * fc / 1000.0, 0.0);
  EXPECT_NEAR(state.sptm(2, 1, 1), -fc, 1e-6);
  EXPECT_EQ(D(1, 1), 0.0);
  D = main_body(2, -0.5 * fc / 1000.0, 0.0);
  EXPECT_NEAR(state.sptm(2, 2, 1), -0.5 * fc, 1e-6);
  EXPECT_NEAR(D(1, 1), 1000.0, 1e-9);
  D = main_body(3, 0.5 * et, 0.0);
  EXPECT_NEAR(state.sptm(2, 3, 1), 0.5 * 2.0, 1e-6);
  EXPECT_NEAR(D(1, 1), 2.0 / et, 1e-6 * 2.0 / et);
  EXPECT_EQ(state.sptm(5, 3, 1), 2.0F);
}

TEST_F(CrackingLaw, CrackLosesTheTensionLimitForGood) {
  main_body(1, 1.2 * et, 0.0);
  EXPECT_EQ(state.sptm(2, 1, 1), 0.0F);
  EXPECT_EQ(state.sptm(5, 1, 1), 0.0F);
  // Back below the tensile strain, still no tension; and no shear strength is left at zero stress.
  const Tangent2 D = main_body(1, -0.7 * et, 1e-3);
  EXPECT_EQ(state.sptm(2, 1, 1), 0.0F);
  EXPECT_EQ(state.sptm(3, 1, 1), 0.0F);
  EXPECT_EQ(state.sptm(1, 1, 1), 1.0F);
  EXPECT_EQ(D(1, 1), 0.0);
  EXPECT_EQ(D(2, 2), 0.0);
}

TEST_F(CrackingLaw, ShearLimitGrowsWithCompression) {
  // At sigma = -1 the limit is (1 + sin phi) T/(2 cos phi) + tan phi = 2.0554.
  const double limit = (1.0 + sin_phi) * 2.0 / (2.0 * cos_phi) + sin_phi / cos_phi * 1.0;
  main_body(1, -0.001, 0.001);
  EXPECT_NEAR(state.sptm(3, 1, 1), Gb * 0.001, 1e-5);
  EXPECT_EQ(state.sptm(1, 1, 1), 0.0F);
  const Tangent2 D = main_body(2, -0.001, -0.01);
  EXPECT_NEAR(state.sptm(3, 2, 1), -limit, 1e-5);
  EXPECT_EQ(state.sptm(1, 2, 1), 1.0F);
  EXPECT_EQ(D(2, 2), 0.0);
  // Shear strain exactly 0: no shear stress, elastic while the limit is positive.
  main_body(3, -0.001, 0.0);
  EXPECT_EQ(state.sptm(3, 3, 1), 0.0F);
  EXPECT_EQ(state.sptm(1, 3, 1), 0.0F);
}

TEST_F(CrackingLaw, MaterialNotYetPresentCarriesNothing) {
  // E' = 0: the law's formulas give no stress and no tangent.
  step.HVALO = {0.0F, 1.0F};
  const Tangent2 D = main_body(1, -0.002, 0.001);
  EXPECT_EQ(state.sptm(2, 1, 1), 0.0F);
  EXPECT_EQ(state.sptm(3, 1, 1), 0.0F);
  EXPECT_EQ(D(1, 1), 0.0);
  EXPECT_EQ(D(2, 2), 0.0);
  EXPECT_EQ(state.sptm(5, 1, 1), 2.0F);
  EXPECT_FLOAT_EQ(state.epsm(1, 1, 1), -0.002F);
}

TEST(VonMisesBar, FractionOfTheIncrementLandsOnTheSurface) {
  const double sy = 250.0;
  const struct {
    double sigma, tau, dse, dte;
  } cases[] = {{100.0, 30.0, 400.0, 60.0}, {-50.0, 80.0, -300.0, 10.0}, {0.0, 0.0, 0.0, 200.0}};
  for (const auto& c : cases) {
    const double a = kolv::von_mises_fraction(c.sigma, c.tau, c.dse, c.dte, sy);
    EXPECT_GT(a, 0.0);
    EXPECT_LT(a, 1.0);
    const double s1 = c.sigma + a * c.dse;
    const double t1 = c.tau + a * c.dte;
    EXPECT_NEAR(s1 * s1 + 3.0 * t1 * t1, sy * sy, 1e-6 * sy * sy);
  }
}

TEST(VonMisesBar, AxialStrainBeyondYieldKeepsTheYieldStress) {
  const double E = 2.0e5;
  const double sy = 250.0;
  int IYLD = 1;
  double sigma = 0.0;
  double tau = 0.0;
  Tangent2 D;
  kolv::VMISE(IYLD, 0.003, 0.0, sigma, tau, E, 0.3, sy, D, 1, 2.0, 0.8F);
  EXPECT_EQ(IYLD, 2);
  EXPECT_NEAR(sigma, sy, 1e-9 * sy);
  EXPECT_EQ(tau, 0.0);
  EXPECT_NEAR(D(1, 1), 0.0, 1e-9 * E);
  kolv::VMISE(IYLD, 0.01, 0.0, sigma, tau, E, 0.3, sy, D, 1, 2.0, 0.8F);
  EXPECT_NEAR(sigma, sy, 1e-9 * sy);
  // Unloading is elastic.
  kolv::VMISE(IYLD, -0.001, 0.0, sigma, tau, E, 0.3, sy, D, 1, 2.0, 0.8F);
  EXPECT_EQ(IYLD, 1);
  EXPECT_NEAR(sigma, sy - 200.0, 1e-9 * sy);
  EXPECT_EQ(D(1, 1), E);
  EXPECT_NEAR(D(2, 2), 0.8 * E / 2.6, 1e-7 * E);  // the shear factor is single precision
  // A reversal past the far side of the surface within one increment crosses the elastic range
  // (2 sy / E of the strain) and yields in compression: from sy, -0.003 ends at -sy.
  sigma = sy;
  tau = 0.0;
  IYLD = 2;
  kolv::VMISE(IYLD, -0.003, 0.0, sigma, tau, E, 0.3, sy, D, 1, 2.0, 0.8F);
  EXPECT_EQ(IYLD, 2);
  EXPECT_NEAR(sigma, -sy, 1e-9 * sy);
  EXPECT_NEAR(D(1, 1), 0.0, 1e-9 * E);
  // The same with shear on the path: the stress ends on the far side, on the surface.
  sigma = sy / 2.0;
  tau = sy / 2.0;
  kolv::VMISE(IYLD, -0.004, -0.004, sigma, tau, E, 0.3, sy, D, 1, 2.0, 0.8F);
  EXPECT_NEAR(std::sqrt(sigma * sigma + 3.0 * tau * tau), sy, 1e-12 * sy);
  EXPECT_LT(sigma, 0.0);
  EXPECT_LT(tau, 0.0);
  // Linear analysis and an elastic material ignore the yield stress.
  for (const auto& [NLOPT, YTYPE] : {std::pair{0, 2.0}, {2, 2.0}, {1, -1.0}}) {
    double s1 = 0.0;
    double t1 = 0.0;
    kolv::VMISE(IYLD, 0.01, 0.0, s1, t1, E, 0.3, sy, D, NLOPT, YTYPE, 0.8F);
    EXPECT_EQ(s1, E * 0.01);
  }
}

// The plastic flow of a bar point. With 3G = E (the shear factor making it so) the flow on the
// surface has a closed form: on the circle x = sigma, y = sqrt(3) tau of radius sy the angle phi to
// the flow's end theta* shrinks as tan(phi/2) = tan(phi0/2) exp(-t M/(2E sy)), M = |(6G dse,
// 2 sqrt(3) E dte)|. From uniaxial yield a pure shear increment dg has theta* = 90 degrees and
// phi0 = 90 degrees: tan(phi/2) = exp(-sqrt(3) G dg/sy).
TEST(VonMisesBar, FlowFromUniaxialYieldUnderShearHasItsClosedForm) {
  const double E = 2.0e5;
  const double G = E / 3.0;
  const double sy = 250.0;
  for (const double dg : {1e-4, 1e-3, 5e-3, 0.05}) {
    double sigma = sy;
    double tau = 0.0;
    kolv::von_mises_flow(sigma, tau, 0.0, G * dg, E, G, sy);
    const double phi = 2.0 * std::atan(std::exp(-std::sqrt(3.0) * G * dg / sy));
    EXPECT_NEAR(sigma, sy * std::sin(phi), 1e-10 * sy) << dg;
    EXPECT_NEAR(tau, sy * std::cos(phi) / std::sqrt(3.0), 1e-10 * sy) << dg;
  }
}

// The rate form of the flow, dsigma = D(sigma, tau) de with the law's perfectly plastic tangent,
// integrated in fine Runge-Kutta steps, against the flow of one call, for increments in several
// directions and from several points of the surface (shear factor 1, so that the tangent is the
// law's own).
TEST(VonMisesBar, FlowAgreesWithAFineIntegrationOfItsTangent) {
  const double E = 2.0e5;
  const double nu = 0.3;
  const double G = E / (2.0 * (1.0 + nu));
  const double sy = 250.0;
  struct Case {
    double start_angle;  // of the start on the circle x = sigma, y = sqrt(3) tau
    double de, dg;
  };
  const Case cases[] = {{0.0, 0.004, 0.006}, {0.5, 0.002, -0.003}, {2.0, -0.01, 0.002},
                        {-1.0, 0.001, 0.02}, {3.0, -0.003, -0.004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_angle);
    double s0 = sy * std::cos(c.start_angle);
    double t0 = sy * std::sin(c.start_angle) / std::sqrt(3.0);
    double sigma = s0;
    double tau = t0;
    kolv::von_mises_flow(sigma, tau, E * c.de, G * c.dg, E, G, sy);
    const auto rate = [&](double s, double t, double& ds, double& dt) {
      Tangent2 D;
      kolv::VDPMX(s, t, E, nu, sy, D, 1.0F);
      ds = D(1, 1) * c.de + D(1, 2) * c.dg;
      dt = D(2, 1) * c.de + D(2, 2) * c.dg;
    };
    constexpr int steps = 20000;
    const double h = 1.0 / steps;
    for (int i = 0; i < steps; ++i) {
      double k1s, k1t, k2s, k2t, k3s, k3t, k4s, k4t;
      rate(s0, t0, k1s, k1t);
      rate(s0 + 0.5 * h * k1s, t0 + 0.5 * h * k1t, k2s, k2t);
      rate(s0 + 0.5 * h * k2s, t0 + 0.5 * h * k2t, k3s, k3t);
      rate(s0 + h * k3s, t0 + h * k3t, k4s, k4t);
      s0 += h * (k1s + 2.0 * k2s + 2.0 * k3s + k4s) / 6.0;
      t0 += h * (k1t + 2.0 * k2t + 2.0 * k3t + k4t) / 6.0;
    }
    EXPECT_NEAR(sigma, s0, 1e-7 * sy);
    EXPECT_NEAR(tau, t0, 1e-7 * sy);
    EXPECT_NEAR(sigma * sigma + 3.0 * tau * tau, sy * sy, 1e-12 * sy * sy);
  }
}

// Moves a bar point by (de, dg) in pieces in the proportions of weights.
void bar_in_pieces(int& IYLD, double de, double dg, double& sigma, double& tau, Tangent2& D,
                   const std::vector<double>& weights, float k) {
  double total = 0.0;
  for (const double w : weights) total += w;
  for (const double w : weights) {
    kolv::VMISE(IYLD, de * w / total, dg * w / total, sigma, tau, 2.0e5, 0.3, 250.0, D, 1, 2.0, k);
  }
}

// One increment of a straight strain path against the same increment in pieces, leg by leg: onto
// the surface and along it, back across the elastic range and along the far side, in axial strain,
// in shear and in both, with the shear factors 1 and 0.8.
TEST(VonMisesBar, IncrementEndsWhereItsPiecesEnd) {
  struct Leg {
    double de, dg;
  };
  const std::vector<std::vector<Leg>> paths = {
      {{0.004, 0.0}, {-0.006, 0.0}, {0.001, 0.0}},
      {{0.0, 0.01}, {0.0, -0.02}},
      {{0.003, 0.004}, {-0.005, 0.001}, {0.002, -0.006}, {0.0005, 0.0}},
      {{-0.001, 0.0}, {0.0, 0.008}, {0.004, -0.002}}};
  const std::vector<std::vector<double>> splits = {{1.0, 1.0}, {1.0, 3.0, 2.0}, std::vector<double>(25, 1.0)};
  for (const float k : {1.0F, 0.8F}) {
    for (std::size_t p = 0; p < paths.size(); ++p) {
      int IYLD = 1;
      double sigma = 0.0;
      double tau = 0.0;
      Tangent2 D;
      std::vector<int> piece_yield(splits.size(), 1);
      std::vector<double> piece_sigma(splits.size(), 0.0);
      std::vector<double> piece_tau(splits.size(), 0.0);
      for (std::size_t l = 0; l < paths[p].size(); ++l) {
        const Leg& leg = paths[p][l];
        bar_in_pieces(IYLD, leg.de, leg.dg, sigma, tau, D, {1.0}, k);
        for (std::size_t q = 0; q < splits.size(); ++q) {
          SCOPED_TRACE("shear factor " + std::to_string(k) + ", path " + std::to_string(p) + ", leg " +
                       std::to_string(l) + ", split " + std::to_string(q));
          Tangent2 Dq;
          bar_in_pieces(piece_yield[q], leg.de, leg.dg, piece_sigma[q], piece_tau[q], Dq, splits[q], k);
          EXPECT_EQ(piece_yield[q], IYLD);
          EXPECT_NEAR(piece_sigma[q], sigma, 1e-9 * 250.0);
          EXPECT_NEAR(piece_tau[q], tau, 1e-9 * 250.0);
          for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(Dq.v[i], D.v[i], 1e-7 * 2.0e5);
        }
      }
    }
  }
}

// The cracking and crushing law in one increment and in pieces, with sub-increments: into crushing,
// into a crack (its tension limit lost either way), back into compression, with shear that slips.
TEST_F(CrackingLaw, IncrementEndsWhereItsPiecesEnd) {
  s.CONTROL.NLOPT = 1;
  s.SUBINC.DEMAX = 0.0004F;
  s.SUBINC.NSUBMAX = 20;
  struct Leg {
    double de, dg;
  };
  const std::vector<Leg> legs = {{-0.004, 0.0005}, {0.0065, 0.001}, {-0.003, -0.004}, {-0.001, 0.002}};
  const std::vector<int> pieces = {1, 2, 3, 8};
  for (std::size_t l = 0; l < legs.size(); ++l) {
    for (std::size_t q = 0; q < pieces.size(); ++q) {
      const int p = static_cast<int>(q) + 1;  // point 1 takes each leg in one call
      SCOPED_TRACE("leg " + std::to_string(l) + ", pieces " + std::to_string(pieces[q]));
      Tangent2 D;
      for (int i = 0; i < pieces[q]; ++i) D = main_body(p, legs[l].de / pieces[q], legs[l].dg / pieces[q]);
      if (q == 0) continue;
      for (const int w : {1, 2, 3, 5}) EXPECT_NEAR(state.sptm(w, p, 1), state.sptm(w, 1, 1), 1e-5) << w;
      EXPECT_NEAR(state.epsm(1, p, 1), state.epsm(1, 1, 1), 1e-8);
      EXPECT_NEAR(state.epsm(2, p, 1), state.epsm(2, 1, 1), 1e-8);
    }
  }
  // After the pull past the tensile strain the point is cracked: the tension limit is gone.
  EXPECT_EQ(state.sptm(5, 1, 1), 0.0F);
}

class BarLaw : public SectionLaw {
 protected:
  BarLaw() { s.MATTAB.RMAT[2] = {2.0e5F, 0.3F, 2.0F, 0.0F, 0.0F, 250.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F}; }
  Tangent2 bar(int MODE, int p, double de) {
    Tangent2 D;
    auto c = context();
    kolv::MODLB(c, MODE, p, 1, de, 0.0, 0.8F, D, 0, 2);
    return D;
  }
};

TEST_F(BarLaw, VonMisesPointKeepsItsState) {
  bar(2, 3, 0.003);
  EXPECT_NEAR(state.sptr(2, 3, 1), 250.0F, 1e-3F);
  EXPECT_EQ(state.sptr(1, 3, 1), 1.0F);
  EXPECT_FLOAT_EQ(state.epsr(1, 3, 1), 0.003F);
}

TEST_F(BarLaw, VonMisesPointInPiecesEndsWhereOneIncrementEnds) {
  // Through the stored state (single precision): axial and shear strain together onto the surface
  // and along it, then back across the elastic range.
  const double legs[][2] = {{0.003, 0.004}, {-0.004, -0.001}};
  for (const auto& leg : legs) {
    Tangent2 D;
    auto c = context();
    kolv::MODLB(c, 2, 1, 1, leg[0], leg[1], 0.8F, D, 0, 2);
    for (int i = 0; i < 10; ++i) kolv::MODLB(c, 2, 2, 1, leg[0] / 10.0, leg[1] / 10.0, 0.8F, D, 0, 2);
    EXPECT_EQ(state.sptr(1, 2, 1), state.sptr(1, 1, 1));
    EXPECT_NEAR(state.sptr(2, 2, 1), state.sptr(2, 1, 1), 1e-4);
    EXPECT_NEAR(state.sptr(3, 2, 1), state.sptr(3, 1, 1), 1e-4);
    EXPECT_NEAR(state.epsr(1, 2, 1), state.epsr(1, 1, 1), 1e-8);
    const double s = state.sptr(2, 1, 1);
    const double t = state.sptr(3, 1, 1);
    EXPECT_NEAR(std::sqrt(s * s + 3.0 * t * t), 250.0, 1e-4);
  }
}

TEST_F(BarLaw, PlaneStressPointHasNoTensionLimit) {
  // The stress-point update in plane stress: E/(1 - nu^2) for the axial tangent, and a tensile stress
  // far above any tension limit is not cut.
  s.MATTAB.RMAT[2] = kolv::beam_test::elastic_material(2.0e5F, 0.3F);
  const Tangent2 D = bar(3, 1, 0.002);
  EXPECT_NEAR(D(1, 1), 2.0e5 / 0.91, 1e-6 * 2.0e5);
  EXPECT_NEAR(state.sptr(2, 1, 1), 0.002 * 2.0e5 / 0.91, 1e-3);
  EXPECT_EQ(state.sptr(1, 1, 1), 0.0F);
}

TEST_F(BarLaw, NonlinearBarWithoutYieldStressStops) {
  s.MATTAB.RMAT[2][5] = 0.0F;
  EXPECT_THROW(bar(2, 1, 0.001), kolv::StopError);
  EXPECT_EQ(status(), 1);
  const std::string message = message_file();
  EXPECT_NE(message.find("Yield stress 0 of bar material ( 2)"), std::string::npos) << message;
  EXPECT_NE(message.find("in beam element (   12)"), std::string::npos) << message;
}

}  // namespace
