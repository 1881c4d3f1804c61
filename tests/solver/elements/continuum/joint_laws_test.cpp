// The joint material laws against hand values: the normal curve and its slope on each segment and
// beyond both ends, the shear rule with its Mohr-Coulomb limit (a frictionless joint included),
// linear and nonlinear laws, the strut laws and their flag; and the point driver JMATPC with its
// sub-increments and history factors, whose point ends an increment where the same increment in
// pieces ends.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/joint_laws.hpp"
#include "solver/material_point.hpp"

namespace {

namespace word = kolv::point_word;
using kolv::JointCurve;
using kolv::Matrix4;
using kolv::Vec4;

// Points (-0.02, -300), (-0.01, -100), (0, 0), (0.01, 20): slopes 20000, 10000 and 2000.
const JointCurve curve = {-0.02, -0.01, 0.0, 0.01, -300.0, -100.0, 0.0, 20.0};

TEST(JointNormalCurve, StressAndSlopeOnEachSegmentAndBeyondBothEnds) {
  struct Case {
    double u;
    double N;
    double slope;
  };
  const std::vector<Case> cases = {
      {-0.03, -500.0, 20000.0},  // below X1: the first segment extended
      {-0.02, -300.0, 20000.0},  {-0.015, -200.0, 20000.0},
      {-0.01, -100.0, 10000.0},  // X2 starts the second segment
      {-0.005, -50.0, 10000.0},  {0.0, 0.0, 2000.0},  // X3 starts the last
      {0.005, 10.0, 2000.0},     {0.02, 40.0, 2000.0},  // beyond X4: the last segment extended
  };
  for (const Case& c : cases) {
    const kolv::CurveValue v = kolv::normal_curve(curve, c.u);
    EXPECT_NEAR(v.N, c.N, 1e-9) << c.u;
    EXPECT_NEAR(v.slope, c.slope, 1e-6) << c.u;
  }
}

TEST(JointShearRule, StickingBelowTheMohrCoulombLimitAndSlippingAtIt) {
  // c = 10, tan(phi) = 0.5, ks = 1000.
  const double phi = std::atan(0.5);
  struct Case {
    const char* name;
    double s;
    double sn;
    double ks;
    double c;
    double tau;
    double tangent;
    bool slipping;
  };
  const std::vector<Case> cases = {
      {"tension: the limit is c alone, sticking", 0.005, 5.0, 1000.0, 10.0, 5.0, 1000.0, false},
      {"tension: slipping at c", 0.02, 5.0, 1000.0, 10.0, 10.0, 0.0, true},
      {"slipping keeps the sign of the strain", -0.02, 5.0, 1000.0, 10.0, -10.0, 0.0, true},
      {"compression 40 raises the limit to 30, sticking", 0.02, -40.0, 1000.0, 10.0, 20.0, 1000.0, false},
      {"compression 40, slipping at 30", -0.05, -40.0, 1000.0, 10.0, -30.0, 0.0, true},
      {"no strength and no strain: slipping without stress", 0.0, 0.0, 1000.0, 0.0, 0.0, 0.0, true},
      {"a strain below 1e-20 carries no stress", 1.0e-21, -40.0, 1000.0, 10.0, 0.0, 1000.0, false},
      {"frictionless joint: no shear, sticking while it has strength", -0.05, -40.0, 0.0, 10.0, 0.0, 0.0, false},
      {"frictionless joint without strength", 0.05, 5.0, 0.0, 0.0, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kolv::ShearValue v = kolv::joint_shear(c.s, c.sn, c.ks, c.c, phi);
    EXPECT_NEAR(v.tau, c.tau, 1e-9);
    EXPECT_FALSE(std::signbit(v.tau) && v.tau == 0.0);
    EXPECT_EQ(v.tangent, c.tangent);
    EXPECT_EQ(v.slipping, c.slipping);
  }
  // A negative limit is held at 0.
  EXPECT_EQ(kolv::shear_limit(-10.0, -20.0, phi), 0.0);
}

// MATCUR of a joint: code, kn 1000, ks 100, b 0.1, c 10, tan(phi) 0.5.
kolv::MATCUR joint_constants(float code) {
  kolv::MATCUR mc;
  const std::array<float, 11> row = {code, 1000.0F, 100.0F, 0.1F, 0.0F, 10.0F, static_cast<float>(std::atan(0.5))};
  mc.load(row);
  return mc;
}

TEST(JointLaws, ContinuousJointIsLinearForCodeZeroOrNLOPTZeroAndNonlinearOtherwise) {
  struct Case {
    int NLOPT;
    int code;
    bool linear;
  };
  // NLOPT 2 counts as nonlinear for a joint.
  for (const Case c : {Case{1, 0, true}, Case{0, 1, true}, Case{1, 1, false}, Case{2, 1, false}, Case{3, 4, false}}) {
    SCOPED_TRACE("NLOPT " + std::to_string(c.NLOPT) + " code " + std::to_string(c.code));
    EXPECT_EQ(kolv::joint_law_is_linear(c.NLOPT, c.code), c.linear);
    const kolv::MATCUR mc = joint_constants(static_cast<float>(c.code));
    int FLAG = 7;
    Vec4 U = {0.0, -0.004, 0.05, 0.0};
    Vec4 SIG{};
    Matrix4 D;
    D.fill(9.0);
    kolv::MTPK11(mc, c.NLOPT, c.code, FLAG, U, {0.0, -0.001, 0.01, 0.0}, SIG, D, curve);
    EXPECT_NEAR(U[1], -0.005, 1e-15);
    EXPECT_NEAR(U[2], 0.06, 1e-15);
    if (c.linear) {
      // kn u and ks s without a limit; the flag stays as it was.
      EXPECT_NEAR(SIG[1], -5.0, 1e-12);
      EXPECT_NEAR(SIG[2], 6.0, 1e-12);
      EXPECT_EQ(D(1, 1), 100.0);
      EXPECT_EQ(D(2, 2), 1000.0);
      EXPECT_EQ(FLAG, 7);
    } else {
      // N(-0.005) = -50 on the second segment; ks s = 6 stays below tmax = 10 + 0.5 x 50 = 35:
      // sticking.
      EXPECT_NEAR(SIG[1], -50.0, 1e-9);
      EXPECT_NEAR(SIG[2], 6.0, 1e-12);
      EXPECT_EQ(D(1, 1), 100.0);
      EXPECT_NEAR(D(2, 2), 10000.0, 1e-6);
      EXPECT_EQ(FLAG, 0);
    }
    EXPECT_EQ(SIG[0], 0.0);
    EXPECT_EQ(SIG[3], 0.0);
    EXPECT_EQ(D(1, 2), 0.0);
    EXPECT_EQ(D(2, 1), 0.0);
    EXPECT_EQ(D(3, 3), 0.0);
  }
  // A shear strain beyond the limit slips: tau = 35, tangent 0, flag 1.
  const kolv::MATCUR mc = joint_constants(1.0F);
  int FLAG = 0;
  Vec4 U = {0.0, -0.005, 0.5, 0.0};
  Vec4 SIG{};
  Matrix4 D;
  kolv::MTPK11(mc, 1, 1, FLAG, U, {}, SIG, D, curve);
  EXPECT_NEAR(SIG[2], 35.0, 1e-6);  // tan(phi) of the single-precision angle
  EXPECT_EQ(D(1, 1), 0.0);
  EXPECT_EQ(FLAG, 1);
}

TEST(JointLaws, StrutAndShearJointTakesEachStrutOnItsOwn) {
  // Strut 1: shear 0.05, normal -0.005 (stress -50, limit 35, sticking at 5); strut 2: shear -0.5,
  // normal 0.005 (stress 10 in tension, limit 10, slipping at -10).
  const kolv::MATCUR mc = joint_constants(2.0F);
  int FLAG = 3;
  Vec4 U = {0.05, -0.005, -0.5, 0.005};
  Vec4 SIG{};
  Matrix4 D;
  kolv::PJMTPK(mc, 1, 2, FLAG, U, {}, SIG, D, curve);
  EXPECT_NEAR(SIG[0], 5.0, 1e-9);
  EXPECT_NEAR(SIG[1], -50.0, 1e-9);
  EXPECT_NEAR(SIG[2], -10.0, 1e-9);
  EXPECT_NEAR(SIG[3], 10.0, 1e-9);
  EXPECT_EQ(D(1, 1), 100.0);             // KS1
  EXPECT_EQ(D(2, 1), 0.0);               // KS2
  EXPECT_NEAR(D(1, 2), 10000.0, 1e-6);  // KN1
  EXPECT_NEAR(D(2, 2), 2000.0, 1e-6);   // KN2
  EXPECT_EQ(FLAG, 3);
  // Linear: kn and ks of each strut.
  kolv::PJMTPK(mc, 0, 2, FLAG, U, {}, SIG, D, curve);
  EXPECT_EQ(SIG, (Vec4{5.0, -5.0, -50.0, 5.0}));
  EXPECT_EQ(D(1, 1), 100.0);
  EXPECT_EQ(D(2, 1), 100.0);
  EXPECT_EQ(D(1, 2), 1000.0);
  EXPECT_EQ(D(2, 2), 1000.0);
}

TEST(JointLaws, StrutJointFlagsStrutTwoOnTheLastSegment) {
  const kolv::MATCUR mc = joint_constants(3.0F);
  struct Case {
    double u1;
    double u2;
    int FLAG;
  };
  // Strut 1 on the last segment and strut 2 not: 0; the other way round: 1.
  for (const Case c : {Case{0.005, -0.005, 0}, Case{-0.005, 0.0, 1}}) {
    int FLAG = 5;
    Vec4 U = {c.u1, c.u2, 0.0, 0.0};
    Vec4 SIG{};
    Matrix4 D;
    kolv::CJMTPK(mc, 1, 3, FLAG, U, {}, SIG, D, curve);
    EXPECT_EQ(FLAG, c.FLAG);
    EXPECT_NEAR(SIG[0], kolv::normal_curve(curve, c.u1).N, 1e-12);
    EXPECT_NEAR(SIG[1], kolv::normal_curve(curve, c.u2).N, 1e-12);
    EXPECT_EQ(SIG[2], 0.0);
    EXPECT_NEAR(D(1, 1), kolv::normal_curve(curve, c.u1).slope, 1e-9);
    EXPECT_NEAR(D(2, 2), kolv::normal_curve(curve, c.u2).slope, 1e-9);
    EXPECT_EQ(D(1, 2), 0.0);
  }
}

TEST(JointShearReserve, ShearStrengthOverShearStressWithinOneToTen) {
  const std::array<float, 11> row = {1.0F, 1000.0F, 100.0F, 0.1F, 0.0F, 10.0F, static_cast<float>(std::atan(0.5))};
  // tmax = 10 + 0.5 x 20 = 20 under a compression of 20.
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 1, -20.0, 5.0), 4.0F);
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 1, -20.0, -20.0), 1.0F);
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 1, -20.0, 1.0), 10.0F);
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 1, 50.0, 40.0), 1.0F);  // tension: c alone, held at 1
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 1, -20.0, 0.0), 10.0F);
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(row, 0, -20.0, 20.0), 10.0F);  // a linear law
  std::array<float, 11> linear = row;
  linear[0] = 0.0F;
  EXPECT_FLOAT_EQ(kolv::joint_shear_reserve(linear, 1, -20.0, 20.0), 10.0F);
}

class JointPoint : public kolv::solver_test::SolverTest {
 protected:
  JointPoint() {
    s.CONTROL.NLOPT = 1;
    s.SUBINC.DEMAX = 0.001F;
    s.SUBINC.NSUBMAX = 50;
    s.ELREC.continuum.NEL = 4;
    s.ELREC.continuum.IMAT = 3;
    s.MATTAB.CMAT[3] = {1.0F, 1000.0F, 100.0F, 0.1F, 0.0F, 10.0F, static_cast<float>(std::atan(0.5)), 0.0F,
                        0.0F, 0.0F, 0.0F};
    for (std::size_t k = 0; k < 8; ++k) s.MATTAB.JCUR[3][k] = static_cast<float>(curve[k]);
    s.STEPVAR.HVAL = {1.0F, 1.0F};
    s.STEPVAR.HVALO = {1.0F, 1.0F};
  }
  kolv::CSTATE state;
  Matrix4 D;

  // The joint law at point (I, J) of st as the joint kernel calls it; a stress that is not finite
  // ends the run as the package ends it.
  void jmatpc(kolv::CSTATE& st, int I, int J, const Vec4& DE, Matrix4& tangent, int IJT) {
    try {
      kolv::JMATPC(s.MATCUR, kolv::joint_point_input(s, s.STEPVAR, s.ELREC.continuum), {st.point(I, J), st.point_strain(I, J)},
                   {s.ELREC.continuum.NEL, 0, I, J}, DE, tangent, IJT);
    } catch (const kolv::NonFinitePoint& e) {
      kolv::error_stop(s, e.message_records());
    }
  }
};

TEST_F(JointPoint, StoresStressesStrainsAndFlagAndKeepsTheTensionLimit) {
  state.point(2, 1)[word::TLIM] = 3.0F;
  state.point_strain(2, 1)[1] = -0.004F;
  jmatpc(state, 2, 1, {0.0, -0.001, 0.5, 0.0}, D, kolv::continuous_joint);
  const auto point = state.point(2, 1);
  EXPECT_NEAR(point[word::SYY], -50.0F, 1e-3F);
  EXPECT_NEAR(point[word::SXY], 35.0F, 1e-4F);  // slipping
  EXPECT_EQ(point[word::YFLAG], 1.0F);
  EXPECT_EQ(point[word::TLIM], 3.0F);
  EXPECT_NEAR(state.point_strain(2, 1)[1], -0.005F, 1e-9F);
  EXPECT_NEAR(state.point_strain(2, 1)[2], 0.5F, 1e-7F);
  EXPECT_EQ(state.point(1, 1)[word::SYY], 0.0F);  // no other point changes
}

TEST_F(JointPoint, NonlinearIncrementIsSplitIntoSubIncrementsHeldInSinglePrecision) {
  // A largest component of 0.012006 and DEMAX 0.001: 12 sub-increments, each float(DE/12), added
  // one by one to the strain in double precision. Without sub-increments the law takes the
  // increment at once.
  const double DE = 0.012006;
  const auto summed = [DE](int n) {
    double U = 0.0;
    for (int k = 0; k < n; ++k) U += static_cast<float>(DE / n);
    return static_cast<float>(U);
  };
  // The count shows in the stored strain.
  for (int other : {1, 11, 13}) ASSERT_NE(summed(12), summed(other)) << other;
  jmatpc(state, 1, 1, {0.0, 0.0, DE, 0.0}, D, kolv::continuous_joint);
  EXPECT_EQ(state.point_strain(1, 1)[2], summed(12));

  s.CONTROL.NLOPT = 2;  // nonlinear laws, but no sub-increments
  state = {};
  jmatpc(state, 1, 1, {0.0, 0.0, DE, 0.0}, D, kolv::continuous_joint);
  EXPECT_EQ(state.point_strain(1, 1)[2], static_cast<float>(DE));
}

TEST_F(JointPoint, HistoryScalesTheStiffnessesAndTheTangent) {
  s.MATTAB.CMAT[3][0] = 0.0F;  // linear
  // kn and ks carry HVALO(1) = 2; the tangent HVAL(1)/HVALO(1) = 1.5 more.
  s.STEPVAR.HVALO = {2.0F, 1.0F};
  s.STEPVAR.HVAL = {3.0F, 1.0F};
  jmatpc(state, 1, 1, {0.0, -0.001, 0.01, 0.0}, D, kolv::continuous_joint);
  EXPECT_NEAR(state.point(1, 1)[word::SYY], -2.0F, 1e-6F);
  EXPECT_NEAR(state.point(1, 1)[word::SXY], 2.0F, 1e-6F);
  EXPECT_NEAR(D(2, 2), 3000.0, 1e-9);
  EXPECT_NEAR(D(1, 1), 300.0, 1e-9);
  // A previous history value of 0: no stiffness, and a tangent of zeros.
  s.STEPVAR.HVALO = {0.0F, 1.0F};
  jmatpc(state, 1, 1, {0.0, -0.001, 0.01, 0.0}, D, kolv::continuous_joint);
  EXPECT_EQ(state.point(1, 1)[word::SYY], 0.0F);
  for (double d : D.v) EXPECT_EQ(d, 0.0);
}

// The joint laws follow the total strains: an increment in one call and in pieces (each piece with
// its own sub-increments) end at the same stresses, tangent and flag, leg by leg, across the curve's
// segments, into slip and out of it, for each formulation. The continuous joint is also checked by
// hand at the end of its first leg: normal strain -0.015 on the first segment (-200), a shear strain
// of 2 beyond the limit 10 + 0.5 x 200 = 110 at ks 100: slipping at 110.
TEST_F(JointPoint, IncrementEndsWhereItsPiecesEnd) {
  const std::vector<Vec4> continuous = {{0.0, -0.015, 2.0, 0.0}, {0.0, 0.012, -0.5, 0.0}, {0.0, -0.004, 0.03, 0.0}};
  const std::vector<Vec4> strut_and_shear = {{2.0, -0.015, -0.05, 0.02}, {-1.0, 0.012, 0.5, -0.012},
                                             {0.03, -0.004, 0.0005, 0.001}};
  const std::vector<Vec4> strut = {{-0.015, 0.02, 0.0, 0.0}, {0.012, -0.012, 0.0, 0.0}, {-0.004, 0.005, 0.0, 0.0}};
  const struct {
    int IJT;
    const std::vector<Vec4>& legs;
  } forms[] = {{kolv::continuous_joint, continuous},
               {kolv::strut_and_shear_joint, strut_and_shear},
               {kolv::strut_joint, strut}};
  for (const auto& form : forms) {
    for (const int pieces : {2, 5, 17}) {
      kolv::CSTATE whole;
      kolv::CSTATE split;
      Matrix4 D1;
      Matrix4 D2;
      for (std::size_t l = 0; l < form.legs.size(); ++l) {
        SCOPED_TRACE("formulation " + std::to_string(form.IJT) + ", leg " + std::to_string(l) + ", pieces " +
                     std::to_string(pieces));
        Vec4 DE{};
        for (std::size_t k = 0; k < 4; ++k) DE[k] = form.legs[l][k] - whole.point_strain(1, 1)[k];
        jmatpc(whole, 1, 1, DE, D1, form.IJT);
        for (int i = 1; i <= pieces; ++i) {
          Vec4 de{};
          for (std::size_t k = 0; k < 4; ++k) {
            const double start = form.legs[l][k] - DE[k];
            de[k] = start + DE[k] * i / pieces - split.point_strain(1, 1)[k];
          }
          jmatpc(split, 1, 1, de, D2, form.IJT);
        }
        for (std::size_t w : {word::SXX, word::SYY, word::SXY, word::SZZ}) {
          EXPECT_NEAR(split.point(1, 1)[w], whole.point(1, 1)[w], 1e-3F) << w;
        }
        EXPECT_EQ(split.point(1, 1)[word::YFLAG], whole.point(1, 1)[word::YFLAG]);
        for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(D2.v[k], D1.v[k], 1e-9) << k;
        if (form.IJT == kolv::continuous_joint && l == 0) {
          EXPECT_NEAR(whole.point(1, 1)[word::SYY], -200.0F, 1e-3F);
          EXPECT_NEAR(whole.point(1, 1)[word::SXY], 110.0F, 1e-3F);
          EXPECT_EQ(whole.point(1, 1)[word::YFLAG], 1.0F);
        }
      }
    }
  }
}

TEST_F(JointPoint, StressThatIsNotFiniteStopsTheRunNamingThePoint) {
  s.ERROR_TMP.open("ERROR.TMP");
  s.MATTAB.JCUR[3] = {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F};  // a curve without width
  EXPECT_THROW(jmatpc(state, 1, 1, {0.0, -0.001, 0.0, 0.0}, D, kolv::continuous_joint),
               kolv::StopError);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(message_file().find("Stress is not finite in Element (    4)"), std::string::npos) << message_file();
}

}  // namespace
