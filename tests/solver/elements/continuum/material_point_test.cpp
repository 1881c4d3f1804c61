// MATPC, the material point driver: sub-increments, pore pressure below the water table, the
// initial-stress pass with its lateral stresses, the history factor, temperature strains and the
// stop on a stress that is not finite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/continuum_kernel.hpp"
#include "solver/material_point.hpp"

namespace {

namespace word = kolv::point_word;

TEST(SubIncrements, NearestWholeNumberOfDemaxStepsWithinTheLimits) {
  struct Case {
    double m;
    int expected;
  };
  for (const Case c : {Case{0.0124, 12}, Case{0.0126, 13}, Case{0.0003, 1}, Case{0.2, 50}, Case{0.0, 1}}) {
    EXPECT_EQ(kolv::sub_increment_count(c.m, 0.001F, 50), c.expected) << c.m;
  }
  EXPECT_EQ(kolv::sub_increment_count(0.0124, 0.001F, 0), 1);  // a limit below 1 still updates once
  EXPECT_EQ(kolv::sub_increment_count(std::numeric_limits<double>::quiet_NaN(), 0.001F, 50), 50);
  EXPECT_EQ(kolv::sub_increment_count(1.0e300, 1.0e-30F, 50), 50);
}

class MaterialPoint : public kolv::solver_test::SolverTest {
 protected:
  MaterialPoint() {
    s.CONTROL.KTYPE = 1;
    s.CONTROL.NLOPT = 1;
    s.SUBINC.DEMAX = 0.001F;
    s.SUBINC.NSUBMAX = 50;
    s.WTAB[0] = 0.0F;
    in.material = row;
  }
  // E 1000, nu 0.25 (D11 1200, D12 400, G 400); elastic material unless changed.
  std::array<float, 11> row = {1000.0F, 0.25F, -1.0F, 0.0F, 0.0F, 0.0F, 1.0F, 1000.0F, 1000.0F, 0.0F, 0.5F};
  std::array<float, 9> record{};
  std::array<float, 4> strain{};
  kolv::MaterialPointInput in;
  float YPT = 0.0F;  // the height of the point
  kolv::Matrix4 D;

  // The point as the continuum kernel updates it; a stress that is not finite ends the run as the
  // package ends it.
  void update(const std::array<double, 5>& DE, int NKOARG = 0, kolv::MaterialPointName name = {12, 0, 1, 1},
              kolv::Matrix4* stiffness = nullptr) {
    try {
      kolv::MATPC(s.MATCUR, kolv::material_point_settings(s, s.STEPVAR), name, in, {record, strain}, YPT, DE, D, NKOARG,
                  stiffness);
    } catch (const kolv::NonFinitePoint& e) {
      kolv::error_stop(s, e.message_records());
    }
  }
  std::array<float, 4> stresses() const { return {record[word::SXX], record[word::SYY], record[word::SXY], record[word::SZZ]}; }
};

TEST_F(MaterialPoint, PointsAtOrAboveTheWaterTableHaveNoPorePressure) {
  in.pore_water_factor = 10.0F;
  for (float y : {1.0F, 0.0F}) {
    SCOPED_TRACE(y);
    YPT = y;
    record = {};
    record[word::PPORE] = 7.0F;
    update({0.01, 0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(record[word::PPORE], 0.0F);
    EXPECT_EQ(stresses(), (std::array<float, 4>{12.0F, 4.0F, 0.0F, 4.0F}));
  }
}

TEST_F(MaterialPoint, BelowTheWaterTableTheStoredStressesAreEffectiveStressesPlusThePorePressure) {
  // 2.0 below the water table with a pore-water factor of 10: PPORE = -20. A point of zero total
  // stress there carries an effective tension of 20, which a tension limit of 5 cuts off: the
  // effective stress becomes 0 and every stored normal stress -20.
  row[2] = 1.0F;  // straight meridian
  row[5] = 100.0F;
  s.WTAB[0] = 3.0F;
  YPT = 1.0F;
  in.pore_water_factor = 10.0F;
  record[word::TLIM] = 5.0F;
  update({0.0, 0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(record[word::PPORE], -20.0F);
  for (float v : {record[word::SXX], record[word::SYY], record[word::SZZ]}) EXPECT_NEAR(v, -20.0F, 1e-5F);
  EXPECT_NEAR(record[word::SXY], 0.0F, 1e-5F);
  EXPECT_EQ(record[word::YFLAG], 2.0F);
  EXPECT_EQ(record[word::TLIM], 0.0F);
}

TEST_F(MaterialPoint, InitialStressPassWithLateralStresses) {
  // A weak nonlinear material, which the initial-stress pass nevertheless updates elastically.
  // Vertical strain -0.01 in plane strain: effective increments -4, -12, 0, -4 on the effective
  // stress 20 of a point 2.0 below the water table (factor 10).
  row[2] = 1.0F;
  row[5] = 0.1F;
  YPT = -2.0F;
  in.pore_water_factor = 10.0F;
  in.HVAL1 = 2.0F;  // a change of stiffness does not scale the initial-stress tangent
  for (int NKOARG : {1, 2}) {
    SCOPED_TRACE(NKOARG);
    record = {};
    strain = {};
    update({0.0, -0.01, 0.0, 0.0, 0.0}, NKOARG);
    EXPECT_EQ(record[word::PPORE], -20.0F);
    EXPECT_NEAR(record[word::SYY], 8.0F - 20.0F, 1e-5F);
    const float lateral = NKOARG == 2 ? 0.5F * 8.0F - 20.0F : 16.0F - 20.0F;  // k0 = 0.5
    EXPECT_NEAR(record[word::SXX], lateral, 1e-5F);
    EXPECT_NEAR(record[word::SZZ], lateral, 1e-5F);
    EXPECT_EQ(record[word::SXY], 0.0F);
    EXPECT_EQ(record[word::YFLAG], 0.0F);
    EXPECT_EQ(strain, (std::array<float, 4>{0.0F, -0.01F, 0.0F, 0.0F}));
    EXPECT_NEAR(D(2, 2), 1200.0, 1e-9);
  }
}

TEST_F(MaterialPoint, TheWeightStepOfTheInitialStressProcedureTakesTheMaterialAsElastic) {
  // A material without cohesion (straight meridian q = 1.2 p) and without tensile strength: a point
  // of zero stress lies at the apex of the surface, and below the water table (2.0 down, factor 10)
  // it carries an effective tension of 20. Under the law it yields or is cut off, with a stiffness
  // far below the constrained modulus 1200; in step 1 of the initial-stress procedure, whose
  // stiffness carries the weight, it stays elastic and unchanged, with the elastic matrix.
  row[2] = 1.0F;
  row[4] = 1.2F;
  struct Case {
    int NKOTYP, KSTEP;
    float YPT;
    float flag;
  };
  for (const Case c : {Case{2, 1, 0.0F, 0.0F}, Case{1, 1, 0.0F, 0.0F}, Case{2, 1, -2.0F, 0.0F},
                       Case{0, 1, 0.0F, 1.0F}, Case{2, 3, 0.0F, 1.0F}, Case{0, 1, -2.0F, 2.0F}}) {
    SCOPED_TRACE("NKOTYP " + std::to_string(c.NKOTYP) + " step " + std::to_string(c.KSTEP) + " y " +
                 std::to_string(c.YPT));
    s.CONTROL.NKOTYP = c.NKOTYP;
    s.STEPVAR.KSTEP = c.KSTEP;
    YPT = c.YPT;
    in.pore_water_factor = 10.0F;
    record = {};
    record[word::TLIM] = 1.0e-10F;
    strain = {};
    kolv::Matrix4 stiffness;
    update({0.0, 0.0, 0.0, 0.0, 0.0}, 0, {12, 0, 1, 1}, &stiffness);
    EXPECT_EQ(record[word::YFLAG], c.flag);
    if (c.flag == 0.0F) {
      EXPECT_EQ(stresses(), (std::array<float, 4>{}));
      EXPECT_EQ(record[word::TLIM], 1.0e-10F);
      for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
          const double elastic = i == 3 || j == 3 ? (i == j ? 400.0 : 0.0) : (i == j ? 1200.0 : 400.0);
          EXPECT_NEAR(stiffness(i, j), elastic, 1e-9) << i << ',' << j;
        }
      }
    } else {
      EXPECT_LT(stiffness(2, 2), 0.9 * 1200.0);
    }
  }
}

TEST_F(MaterialPoint, HistoryFactorScalesTheModulusAndTheFirstTangentOfAStep) {
  // The stress increment takes the modulus of the previous step; in iteration 1 the tangent takes
  // the ratio of the current to the previous factor.
  struct Case {
    float previous, current;
    int ITER;
    double sxx, D11;
  };
  for (const Case c : {Case{1.0F, 2.0F, 1, 12.0, 2400.0}, Case{1.0F, 2.0F, 2, 12.0, 1200.0},
                       Case{2.0F, 2.0F, 1, 24.0, 2400.0}, Case{0.0F, 1.0F, 1, 0.0, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.previous) + " " + std::to_string(c.current) + " " + std::to_string(c.ITER));
    record = {};
    strain = {};
    in.HVALO1 = c.previous;
    in.HVAL1 = c.current;
    in.ITER = c.ITER;
    update({0.01, 0.0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(record[word::SXX], c.sxx, 1e-5);
    EXPECT_NEAR(D(1, 1), c.D11, 1e-9);
    EXPECT_EQ(strain[0], 0.01F);
  }
}

TEST_F(MaterialPoint, AKeptStiffnessTakesTheElasticMatrixAtYieldingAndCutPoints) {
  // A pressure-independent circular surface of strength K 10 (von Mises, q = sqrt(3 J2)): a shear
  // strain of 0.02 (elastic shear stress 8) yields at tau = 10/sqrt(3), and with no tensile strength
  // its principal tension of 8 cuts the point off instead. The tangent is then far softer than G =
  // 400 in shear; a kept stiffness takes the elastic matrix (in plane stress the condensed one, E/(1
  // - nu^2) = 1066.67 on the diagonal), with the history ratio of a new step on it as on the
  // tangent. The stresses and the tangent are the same either way; an elastic point and a stiffness
  // formed anew keep the tangent.
  row[2] = 2.0F;
  row[5] = 10.0F;
  struct Case {
    int KTYPE;
    bool kept;
    double shear_strain;
    float tension_limit;
    float ratio;
    float flag;
    double D11, D33;  // of the kept stiffness; 0: the tangent
  };
  const double plane_stress_D11 = 1000.0 / (1.0 - 0.25 * 0.25);
  for (const Case c : {Case{1, true, 0.02, 1.0e6F, 1.0F, 1.0F, 1200.0, 400.0},
                       Case{2, true, 0.02, 1.0e6F, 1.0F, 1.0F, plane_stress_D11, 400.0},
                       Case{1, true, 0.02, 1.0e6F, 2.0F, 1.0F, 2400.0, 800.0},
                       Case{1, true, 0.02, 0.0F, 1.0F, 2.0F, 1200.0, 400.0},
                       Case{1, true, 0.01, 1.0e6F, 1.0F, 0.0F, 0.0, 0.0},
                       Case{1, false, 0.02, 1.0e6F, 1.0F, 1.0F, 0.0, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.KTYPE) + (c.kept ? " kept " : " anew ") + std::to_string(c.shear_strain) + " " +
                 std::to_string(c.tension_limit) + " " + std::to_string(c.ratio));
    s.CONTROL.KTYPE = c.KTYPE;
    in.kept_stiffness = c.kept;
    in.HVAL1 = c.ratio;
    in.ITER = 1;
    std::array<float, 9> without{};
    kolv::Matrix4 tangent;
    for (bool with_stiffness : {false, true}) {
      record = {};
      record[word::TLIM] = c.tension_limit;
      strain = {};
      kolv::Matrix4 stiffness;
      update({0.0, 0.0, c.shear_strain, 0.0, 0.0}, 0, {12, 0, 1, 1}, with_stiffness ? &stiffness : nullptr);
      if (!with_stiffness) {
        without = record;
        tangent = D;
        continue;
      }
      EXPECT_EQ(record, without);
      EXPECT_EQ(D.v, tangent.v);
      EXPECT_EQ(record[word::YFLAG], c.flag);
      if (c.flag == 1.0F) {
        EXPECT_NEAR(record[word::SXY], 10.0 / std::sqrt(3.0), 1e-4);
        EXPECT_LT(D(3, 3), 0.01 * 400.0 * c.ratio);
      }
      if (c.D11 == 0.0 && c.flag == 1.0F) {
        // Formed anew at a point in plastic flow: the tangent of its integration over the step,
        // symmetric and without shear stiffness at the yield stress in shear.
        for (int i = 1; i <= 4; ++i) {
          for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(stiffness(i, j), stiffness(j, i));
        }
        EXPECT_LT(std::fabs(stiffness(3, 3)), 0.01 * 400.0 * c.ratio);
        EXPECT_LT(stiffness(1, 1), 1200.0);
      } else if (c.D11 == 0.0) {
        EXPECT_EQ(stiffness.v, D.v);
      } else {
        EXPECT_NEAR(stiffness(1, 1), c.D11, 1e-9);
        EXPECT_NEAR(stiffness(2, 2), c.D11, 1e-9);
        EXPECT_NEAR(stiffness(3, 3), c.D33, 1e-9);
        EXPECT_EQ(stiffness(1, 3), 0.0);
      }
    }
  }
}

TEST_F(MaterialPoint, StrainComponentsByAnalysisType) {
  // Axisymmetric: the hoop strain u/r is the out-of-plane component; gxy = du/dy + dv/dx.
  s.CONTROL.KTYPE = 0;
  update({0.0, 0.0, 1e-3, 2e-3, 1e-3});
  EXPECT_EQ(strain, (std::array<float, 4>{0.0F, 0.0F, 3e-3F, 1e-3F}));
  EXPECT_NEAR(record[word::SXY], 1.2F, 1e-6F);
  EXPECT_NEAR(record[word::SZZ], 1.2F, 1e-6F);
  EXPECT_NEAR(record[word::SXX], 0.4F, 1e-6F);
  // Plane strain leaves the fifth component out.
  s.CONTROL.KTYPE = 1;
  record = {};
  strain = {};
  update({0.0, 0.0, 0.0, 0.0, 1e-3});
  EXPECT_EQ(strain, (std::array<float, 4>{}));
  EXPECT_EQ(stresses(), (std::array<float, 4>{}));
}

TEST_F(MaterialPoint, HeatedElementRemovesTheThermalStrainFromTheNormalComponents) {
  // Thermal strain 1e-3 under no displacement: the stress is -(D11 + 2 D12) 1e-3 = -2 on each
  // normal component, none in shear; the stored strain is the strain of the displacements.
  in.heated = true;
  in.EPST0 = 1e-3F;
  update({0.0, 0.0, 1e-3, 0.0, 0.0});
  for (float v : {record[word::SXX], record[word::SYY], record[word::SZZ]}) EXPECT_NEAR(v, -2.0F, 1e-6F);
  EXPECT_NEAR(record[word::SXY], 0.4F, 1e-6F);
  EXPECT_EQ(strain, (std::array<float, 4>{0.0F, 0.0F, 1e-3F, 0.0F}));
}

struct NonFiniteCase {
  const char* name;
  kolv::MaterialPointName point;
  std::string where;
};

class NonFiniteStress : public MaterialPoint, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(NonFiniteStress, EndsTheRunNamingElementAndPoint) {
  // Poisson's ratio 0.5 has no finite bulk modulus.
  row[1] = 0.5F;
  s.ERROR_TMP.open("ERROR.TMP");
  EXPECT_THROW(update({0.01, 0.0, 0.0, 0.0, 0.0}, 0, GetParam().point), kolv::StopError);
  const std::string head = "0*** Error Stress is not finite in Element (   12)";
  const std::vector<std::string> expected = {" 2", head + std::string(60 - head.size(), ' '),
                                             GetParam().where + std::string(60 - GetParam().where.size(), ' ')};
  EXPECT_EQ(kolv::test::lines_of(message_file()), expected);
  EXPECT_EQ(status(), 1);
}

INSTANTIATE_TEST_SUITE_P(Points, NonFiniteStress,
                         ::testing::Values(NonFiniteCase{"IntegrationPoint", {12, 0, 2, 3}, " at integration point (2,3)"},
                                           NonFiniteCase{"CornerPoint", {12, 3, 0, 0}, " at corner point 3"}),
                         [](const ::testing::TestParamInfo<NonFiniteCase>& info) { return std::string(info.param.name); });

}  // namespace
