// FACSAF: the factor of safety of a continuum point, on and inside the yield surface, in tension,
// for linear and elastic materials, and the stop on values that are not finite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../../control/solver_test_support.hpp"
#include "kolv/errors.hpp"
#include "solver/factor_of_safety.hpp"

namespace {

using kolv::Vec4;

// Compression-positive stresses of mean stress p and deviatoric stress q on the compression
// meridian (one principal stress above two equal ones) and on the extension meridian.
Vec4 compression_meridian(double p, double q) { return {p + 2.0 * q / 3.0, p - q / 3.0, 0.0, p - q / 3.0}; }
Vec4 extension_meridian(double p, double q) { return {p - 2.0 * q / 3.0, p + q / 3.0, 0.0, p + q / 3.0}; }
Vec4 scaled(const Vec4& s, double c) { return {c * s[0], c * s[1], c * s[2], c * s[3]}; }

class FactorOfSafety : public kolv::solver_test::SolverTest {
 protected:
  // Straight meridian q = g (K + C + M p) with K 10, C 0, M 0.5 and e 0.8.
  std::array<float, 11> row = {1000.0F, 0.25F, 1.0F, 0.0F, 0.5F, 10.0F, 0.8F, 1000.0F, 1000.0F, 0.0F, 0.5F};

  float factor(const Vec4& sig, double PTENS = 0.0, int NLOPT = 1) {
    float FS = -1.0F;
    // A value that is not finite ends the run as the stress output ends it.
    try {
      kolv::FACSAF(s.MATCUR, NLOPT, row, sig, FS, PTENS, {12, 0, 1, 2});
    } catch (const kolv::NonFinitePoint& e) {
      kolv::error_stop(s, e.message_records());
    }
    return FS;
  }
};

TEST_F(FactorOfSafety, OneOnTheSurfaceTwoAtHalfTheStrengthTenAtMost) {
  // At p = 20 the strength is 20 on the compression meridian and 0.8 * 20 = 16 on the extension
  // meridian.
  EXPECT_FLOAT_EQ(factor(compression_meridian(20.0, 20.0)), 1.0F);
  EXPECT_FLOAT_EQ(factor(extension_meridian(20.0, 16.0)), 1.0F);
  EXPECT_FLOAT_EQ(factor(compression_meridian(20.0, 10.0)), 2.0F);
  EXPECT_FLOAT_EQ(factor(extension_meridian(20.0, 4.0)), 4.0F);
  EXPECT_FLOAT_EQ(factor(compression_meridian(20.0, 1.0)), 10.0F);  // twenty times the strength needed
  EXPECT_FLOAT_EQ(factor(compression_meridian(20.0, 40.0)), 1.0F);  // beyond the surface: at least 1
  // A pressure-independent surface q = g (K + 1): half the stress gives 2.
  row[2] = 0.0F;
  row[5] = 9.0F;
  const Vec4 on_surface = compression_meridian(30.0, 10.0);
  EXPECT_FLOAT_EQ(factor(on_surface), 1.0F);
  EXPECT_FLOAT_EQ(factor(scaled(on_surface, 0.5)), 2.0F);
  EXPECT_FLOAT_EQ(factor(scaled(on_surface, 0.05)), 10.0F);
}

TEST_F(FactorOfSafety, TensionHydrostaticStressLinearAndElasticMaterials) {
  EXPECT_EQ(factor({-5.0, -5.0, 0.0, -5.0}, -5.0), 1.0F);  // mean stress at the tension limit
  EXPECT_EQ(factor(compression_meridian(-6.0, 1.0), -5.0), 1.0F);
  EXPECT_EQ(factor({0.0, 0.0, 0.0, 0.0}), 1.0F);  // a point without tensile strength
  EXPECT_EQ(factor({8.0, 8.0, 0.0, 8.0}), 10.0F);
  const Vec4 failing = compression_meridian(20.0, 400.0);
  EXPECT_EQ(factor(failing, 0.0, 0), 10.0F);
  EXPECT_EQ(factor(failing, 0.0, 2), 10.0F);
  row[2] = -1.0F;
  EXPECT_EQ(factor(failing), 10.0F);
}

TEST_F(FactorOfSafety, ValuesThatAreNotFiniteEndTheRun) {
  struct Case {
    const char* name;
    float YTYPE, C, M;
    Vec4 sig;
    std::string head;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{"stress", 1.0F, 0.0F, 0.5F, {nan, 1.0, 0.0, 1.0},
                              "0*** Error Stress is not finite in Element (   12)"},
                         // A parabolic meridian whose C + M p is negative has no strength there.
                         Case{"factor", 0.5F, 1.0F, -1.0F, compression_meridian(5.0, 1.0),
                              "0*** Error Factor of safety is not finite in Element (   12)"}}) {
    SCOPED_TRACE(c.name);
    row[2] = c.YTYPE;
    row[3] = c.C;
    row[4] = c.M;
    s.ERROR_TMP.open("ERROR.TMP");
    EXPECT_THROW(factor(c.sig), kolv::StopError);
    const std::string where = " at integration point (1,2)";
    EXPECT_EQ(kolv::test::lines_of(message_file()),
              (std::vector<std::string>{" 2", c.head + std::string(60 - c.head.size(), ' '),
                                        where + std::string(60 - where.size(), ' ')}));
    EXPECT_EQ(status(), 1);
  }
}

}  // namespace
